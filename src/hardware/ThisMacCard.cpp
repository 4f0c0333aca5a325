/*
 * Shows the computer's facts and a thermal badge on a hardware card, and redraws them when the
 * model or the monitor signal a change. The constructor links thermal changes to showThermal, fact
 * changes to showFacts and uptime ticks to showUptime, then draws the first two once so the card
 * is filled before any signal arrives. showFacts rebuilds the body and records the uptime label in
 * m_uptime, which showUptime writes into; showUptime does nothing while no such label exists.
 */
#include "hardware/ThisMacCard.h"

#include "hardware/HardwareModel.h"
#include "hardware/HardwareTexts.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "platform/machine/SystemMonitor.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/Pill.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/Module.h"

#include <QHBoxLayout>

namespace {

struct Thermal
{
    QString label;
    QColor color;
};

// The unknown case breaks out to the shared fallback, which also catches any value outside the
// listed cases.
Thermal thermalOf(ThermalState state)
{
    using State = ThermalState;
    switch (state) {
    case State::nominal:
        return {QStringLiteral("Normal"), HardwareTexts::green()};
    case State::fair:
        return {QStringLiteral("Warm"), HardwareTexts::amber()};
    case State::serious:
        return {QStringLiteral("Hot"), HardwareTexts::orange()};
    case State::critical:
        return {QStringLiteral("Critical"), HardwareTexts::red()};
    case State::unknown:
        break;
    }
    return {QStringLiteral("Unknown"), Theme::faintText()};
}

// An em dash stands in for an empty chip name, so that row never shows blank.
QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

} // namespace

ThisMacCard::ThisMacCard(HardwareModel& model, SystemMonitor& monitor, QWidget* parent)
    : HardwareCard(PlatformWords::thisComputer(), QStringLiteral("laptopcomputer"), Module(Module::hardware).tint(), 12,
                   parent)
    , m_model(model)
    , m_monitor(monitor)
{
    // These connections need no disconnect: the model and monitor are held by reference.
    connect(&m_model, &HardwareModel::thermalChanged, this, &ThisMacCard::showThermal);
    connect(&m_model, &HardwareModel::macChanged, this, &ThisMacCard::showFacts);
    connect(&m_monitor, &SystemMonitor::uptimeChanged, this, &ThisMacCard::showUptime);
    showThermal();
    showFacts();
}

QString ThisMacCard::thermalLabel() const
{
    return thermalOf(m_model.thermal()).label;
}

// Builds a fresh badge on each call and hands it to setTrailing. thermalLabel uses the same
// mapping, so its text matches the badge.
void ThisMacCard::showThermal()
{
    const Thermal thermal = thermalOf(m_model.thermal());
    auto* badge = new QWidget;
    QHBoxLayout* layout = Boxes::row(badge, 4);
    layout->addWidget(new SymbolImage(QStringLiteral("thermometer.medium"), 10, thermal.color), 0, Qt::AlignVCenter);
    layout->addWidget(new Pill(thermal.label, thermal.color), 0, Qt::AlignVCenter);
    badge->setToolTip(PlatformWords::thermalSource());
    setTrailing(badge);
}

void ThisMacCard::showFacts()
{
    clearBody();
    // Cleared before the loading check, so uptime ticks that arrive while the facts are still
    // being read find no label and are skipped.
    m_uptime = nullptr;
    if (!m_model.mac()) {
        addRow(loading(QStringLiteral("Reading hardware…")));
        return;
    }
    // Dereferenced only after the check above has shown a value is present.
    const MacInfo& mac = *m_model.mac();
    addRow(column({TextLabel::oneLine(mac.modelName, Symbols::textFont(20, QFont::Bold)),
                   TextLabel::oneLine(mac.modelIdentifier, Symbols::textFont(11), Theme::faintText())},
                  2));
    // The Uptime row starts empty and stores its label through &m_uptime; the showUptime call
    // below fills it at once, without waiting for the next tick.
    addRow(rows({row(QStringLiteral("Chip"), orDash(mac.chip)), row(QStringLiteral("Cores"), mac.cores),
                 row(QStringLiteral("Memory"), mac.memory), row(PlatformWords::systemVersionLabel(), mac.osVersion),
                 row(QStringLiteral("Uptime"), {}, &m_uptime)}));
    showUptime();
}

void ThisMacCard::showUptime()
{
    if (m_uptime)
        m_uptime->setText(HardwareTexts::uptime(m_monitor.uptime()));
}

#include "moc_ThisMacCard.cpp"
