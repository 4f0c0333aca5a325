#pragma once

#include "hardware/HardwareModel.h"

#include <QDateTime>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <functional>

class BatteryCard;
class DevicesCard;
class GlassButton;
class HardwareCard;
class QGridLayout;
class ScreenCleaner;
class SpeedCard;
class StorageHealthCard;
class StorageHistory;
class StorageHistoryCard;
class SystemMonitor;
class ThisMacCard;
class ToolsCard;

// The Battery & Hardware screen: a grid of cards (This Computer, Battery, Storage
// health, free space, internet speed, devices, tools) over a model made afresh
// for every visit. While shown it reads the battery and the thermal state every
// 30 s.
class HardwareView : public QWidget
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    HardwareView(HardwareModel& model, SystemMonitor& monitor, StorageHistory& history, ScreenCleaner& cleaner,
                 Clock now, QWidget* parent = nullptr);
    ~HardwareView() override;

    HardwareModel& model() { return m_model; }
    GlassButton* refreshButton() const { return m_refresh; }
    // The cards in the grid now, in reading order.
    QList<HardwareCard*> placedCards() const;

    static constexpr int batteryPollMs = 30'000;

    // The header's Refresh: battery, disk and devices, then a free-space sample.
    QFuture<void> refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildGrid();
    void placeCards();
    void pollBattery();

    // Set as the screen goes, when the model's reads are ended: what follows them
    // must then do nothing.
    bool m_closing = false;
    QTimer m_batteryTimer;
    HardwareModel& m_model;
    StorageHistory& m_history;
    GlassButton* m_refresh;
    QGridLayout* m_grid = nullptr;
    QList<HardwareCard*> m_cards;
    BatteryCard* m_battery = nullptr;
    bool m_shown = false;
};
