#pragma once

#include "removal/HistoryEntry.h"

#include <QDateTime>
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

private:
    void showHistory();
    void showError();

    RemovalCenter& m_center;
    Clock m_now;
    std::optional<QString> m_error;
    ModuleHeader* m_header;
    GlassButton* m_clear;
    LazyRowList* m_list;
    TextLabel* m_empty;
    QWidget* m_emptyPage = nullptr;
    RelativeTimes* m_times = nullptr;
};
