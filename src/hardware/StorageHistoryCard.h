#pragma once

#include "hardware/HardwareCard.h"

#include <QDateTime>

#include <functional>

class FilterMenu;
class StorageHistory;

// "Free space, last 30 days": the chart and how free space changed since the
// oldest sample, and the low-disk alert threshold.
class StorageHistoryCard : public HardwareCard
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    StorageHistoryCard(StorageHistory& history, Clock now, QWidget* parent = nullptr);

    FilterMenu* alertMenu() const { return m_alertMenu; }
    // The alert menu's entries: Off, then 5, 10, 20, 50 and 100 GB.
    static QList<std::pair<QString, QVariant>> alertChoices();
    // The label of the entry for `gigabytes` ("Off" for 0 or less).
    static QString alertLabel(qint64 gigabytes);

private:
    void showHistory();
    QWidget* alertRow();

    StorageHistory& m_history;
    Clock m_now;
    QWidget* m_chartArea;
    FilterMenu* m_alertMenu = nullptr;
};
