/*
 * Fills the Battery hardware card from the model's latest BatteryInfo and redraws it on each
 * batteryChanged. Until a reading exists it shows a loading line. After that it clears the body
 * and rebuilds the status pill, a health gauge beside the charge and cycle details, and rows for
 * the figures that are present.
 */
#include "hardware/BatteryCard.h"

#include "hardware/HardwareModel.h"
#include "hardware/HardwareTexts.h"
#include "platform/desktop/Symbols.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/Pill.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/Module.h"

#include <QHBoxLayout>

namespace {

QWidget* chargeLine(const BatteryInfo& battery)
{
    // The default is a half-battery symbol in soft text. Charging shows a green bolt, and being
    // plugged in without charging shows a plug; charging takes precedence.
    QString symbol = QStringLiteral("battery.50");
    QColor color = Theme::softText();
    if (battery.isCharging) {
        symbol = QStringLiteral("battery.100.bolt");
        color = HardwareTexts::green();
    } else if (battery.pluggedIn) {
        symbol = QStringLiteral("powerplug.fill");
    }
    auto* line = new QWidget;
    QHBoxLayout* layout = Boxes::row(line, 6);
    layout->addWidget(new SymbolImage(symbol, 16, color), 0, Qt::AlignVCenter);
    layout->addWidget(TextLabel::oneLine(HardwareTexts::chargePercent(battery), Symbols::textFont(20, QFont::Bold)), 0,
                      Qt::AlignVCenter);
    return line;
}

} // namespace

BatteryCard::BatteryCard(HardwareModel& model, QWidget* parent)
    : HardwareCard(QStringLiteral("Battery"), QStringLiteral("battery.75"), HardwareTexts::green(), 12, parent)
    , m_model(model)
{
    connect(&m_model, &HardwareModel::batteryChanged, this, &BatteryCard::showBattery);
    showBattery();
}

QWidget* BatteryCard::healthAndCharge(const BatteryInfo& battery) const
{
    const QColor tint = HardwareTexts::healthColor(battery);
    QWidget* centre = column({TextLabel::oneLine(HardwareTexts::healthPercent(battery), Symbols::textFont(22, QFont::Bold)),
                              TextLabel::oneLine(QStringLiteral("health"), Symbols::textFont(10), Theme::faintText())},
                             0, Qt::AlignHCenter);

    // Cycles past the rated limit turn the bar red; e.g. 1100 of 1000 cycles.
    const QColor cycleTint = battery.cycleCount > battery.cycleLimit ? HardwareTexts::red()
                                                                     : Module(Module::hardware).tint();
    QWidget* cycles = column({TextLabel::oneLine(HardwareTexts::cyclesText(battery), Symbols::textFont(11),
                                                 Theme::faintText()),
                              bar(battery.cycleFraction(), cycleTint, 150, 5)},
                             3);
    QWidget* text = column({chargeLine(battery),
                            TextLabel::oneLine(HardwareTexts::chargeStateText(battery), Symbols::textFont(11),
                                               Theme::softText()),
                            cycles},
                           6);
    return gaugeBeside({HardwareTexts::healthValue(battery), tint, 11, 104, QStringLiteral("Battery health")}, centre, text, 18);
}

void BatteryCard::showBattery()
{
    const std::optional<BatteryInfo>& battery = m_model.battery();
    // With no reading yet, the card shows only a loading text and returns before clearing the
    // body.
    if (!battery) {
        showLoading(QStringLiteral("Reading battery…"));
        return;
    }
    // The body is rebuilt from scratch on every change, so rows never pile up across readings.
    clearBody();
    // Service is recommended only when health is known and under 0.8; an unknown health shows
    // Normal.
    setTrailing(battery->serviceRecommended() ? new Pill(QStringLiteral("Service recommended"), HardwareTexts::orange())
                                              : new Pill(QStringLiteral("Normal"), HardwareTexts::green()));
    addRow(healthAndCharge(*battery));

    QList<QWidget*> lines{row(QStringLiteral("Full charge / design"), HardwareTexts::fullOfDesign(*battery))};
    // Temperature and voltage rows appear only when the reading has them; e.g. 31.27 shows as 31.3
    // °C and 12.6 as 12.60 V.
    if (battery->temperatureC)
        lines.append(row(QStringLiteral("Temperature"), QString::number(*battery->temperatureC, 'f', 1) + QStringLiteral(" °C")));
    if (battery->voltage)
        lines.append(row(QStringLiteral("Voltage"), QString::number(*battery->voltage, 'f', 2) + QStringLiteral(" V")));
    lines.append(row(QStringLiteral("Power adapter"), HardwareTexts::powerAdapter(*battery)));
    addRow(rows(lines));
}

#include "moc_BatteryCard.cpp"
