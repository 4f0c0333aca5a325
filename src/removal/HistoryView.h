#pragma once

#include "removal/HistoryEntry.h"
#include "removal/HistoryRow.h"
#include "util/JobRunner.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class ConfirmDialog;
class GlassButton;
class LazyRowList;
class ModuleHeader;
class RelativeTimes;
class RemovalCenter;
class TextLabel;

// The History & Undo screen: every removal the service recorded, newest first,
// with what became of each item, Restore for items still in the Trash, and
// Clear History after a confirmation. It works on the removal service directly.
class HistoryView : public QWidget
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    // What becomes of an entry now; reads the disk, so it runs on a worker.
    using StateCheck = std::function<HistoryRow::State(const HistoryEntry&)>;
    // How often the rows are bound anew while the screen is in view.
    static constexpr std::chrono::seconds liveInterval{5};

    // The rows' dates are written against `now`.
    HistoryView(RemovalCenter& center, Clock now, QWidget* parent = nullptr);

    // The message of the last failed restore; nothing after a successful one.
    const std::optional<QString>& error() const { return m_error; }
    void restore(const HistoryEntry& entry);
    // Asks "Clear the history list?"; its "Clear" empties the history.
    ConfirmDialog* confirmClear();

    ModuleHeader* header() const { return m_header; }
    GlassButton* clearButton() const { return m_clear; }
    LazyRowList* list() const { return m_list; }
    TextLabel* emptyText() const { return m_empty; }
    RelativeTimes* relativeTimes() const { return m_times; }

    // Whether the rows' states are being checked on a worker.
    bool checkingStates() const { return m_checks.isRunning(); }
    // Replaces the state check (HistoryRow::stateOf); the next check uses it.
    void setStateCheck(StateCheck check) { m_check = std::move(check); }

private:
    using States = QHash<QUuid, HistoryRow::State>;

    void showHistory();
    void showError();
    // Checks the states of the entries still in the Trash on a worker of the scans
    // pool, then binds the rows to them; the rows are bound at once with the last ones.
    void refresh();
    void checkStates();
    HistoryRow::State stateFor(const HistoryEntry& entry) const;

    RemovalCenter& m_center;
    Clock m_now;
    std::optional<QString> m_error;
    ModuleHeader* m_header;
    GlassButton* m_clear;
    LazyRowList* m_list;
    TextLabel* m_empty;
    QWidget* m_emptyPage = nullptr;
    RelativeTimes* m_times = nullptr;
    StateCheck m_check = &HistoryRow::stateOf;
    // The states last checked, by entry; an entry without one shows neither pill nor Restore.
    States m_states;
    JobRunner<QList<QUuid>, States> m_checks;
};
