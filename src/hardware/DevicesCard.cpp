/*
 * Shows the model's connected devices, rebuilding its rows each time the model reports a change
 * and once when built. The Refresh button asks the model to look again; the rows change only when
 * `devicesChanged` follows. While the model has no list yet a spinner shows; an empty list shows a
 * message.
 */
#include "hardware/DevicesCard.h"

#include "hardware/HardwareModel.h"
#include "hardware/HardwareTexts.h"
#include "platform/desktop/Symbols.h"
#include "ui/controls/IconButton.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/SymbolTile.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QHBoxLayout>

namespace {

QString devicesTitle()
{
    return QStringLiteral("Connected devices");
}

} // namespace

DevicesCard::DevicesCard(HardwareModel& model, QWidget* parent)
    : HardwareCard(devicesTitle(), QStringLiteral("cable.connector.horizontal"),
                   QColor(129, 140, 248), 10, parent)
    , m_model(model)
    , m_refresh(new IconButton(QStringLiteral("arrow.clockwise"), QStringLiteral("Refresh")))
{
    setTrailing(m_refresh);
    AccessibleKit::setItemName(this, devicesTitle()); // "Refresh Connected devices", beside the screen's Refresh
    // The click only starts a refresh; the card redraws from `devicesChanged`.
    connect(m_refresh, &IconButton::clicked, this, [this] { m_model.refreshDevices(); });
    connect(&m_model, &HardwareModel::devicesChanged, this, &DevicesCard::showDevices);
    // Fills the body now, since the model may already hold a list before any signal.
    showDevices();
}

// A row: the kind's symbol, the name over the subtitle, and for devices with levels a battery
// symbol and their text.
QWidget* DevicesCard::deviceRow(const ConnectedDevice& device)
{
    auto* line = new QWidget;
    QHBoxLayout* layout = Boxes::row(line, 10);
    layout->addWidget(new SymbolTile(device.icon(), 26, {7, 12, Theme::white(0.08), Qt::white}), 0, Qt::AlignVCenter);
    layout->addWidget(column({TextLabel::oneLine(device.name, Symbols::textFont(12, QFont::Medium)),
                              TextLabel::oneLine(HardwareTexts::deviceSubtitle(device), Symbols::textFont(10),
                                                 Theme::faintText())},
                             1),
                      1, Qt::AlignVCenter);
    if (device.battery) {
        layout->addWidget(new SymbolImage(QStringLiteral("battery.75"), 10, Theme::softText()), 0, Qt::AlignVCenter);
        // Offsets the layout's 10-pixel spacing so the battery symbol sits closer to its level
        // text.
        layout->addSpacing(3 - layout->spacing());
        layout->addWidget(TextLabel::oneLine(*device.battery, Symbols::textFont(11), Theme::softText()), 0,
                          Qt::AlignVCenter);
    }
    return line;
}

void DevicesCard::showDevices()
{
    // Cleared first, so each change replaces the rows rather than adding to them.
    clearBody();
    const std::optional<QList<ConnectedDevice>>& devices = m_model.devices();
    // No list yet means the search has not finished, which differs from an empty list.
    if (!devices) {
        addRow(loading(QStringLiteral("Looking for devices…")));
        return;
    }
    if (devices->isEmpty()) {
        TextLabel* none = TextLabel::wrapped(QStringLiteral("No USB, Thunderbolt or Bluetooth devices are connected."),
                                             Symbols::textFont(12), Theme::faintText());
        none->setMinimumHeight(50);
        addRow(none);
        return;
    }
    for (const ConnectedDevice& device : *devices)
        addRow(deviceRow(device));
}

#include "moc_DevicesCard.cpp"
