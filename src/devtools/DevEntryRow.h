#pragma once

#include "devtools/DevEntry.h"

#include <QUuid>
#include <QWidget>

class CheckBox;
class IconButton;
class Pill;
class SymbolImage;
class TextLabel;

// One entry of a group card: its check box, symbol, title with badge, subtitle,
// date, size and a button that shows it in the file manager. Shown again with
// setEntry() when the entry changes, so that a tick keeps the keyboard focus.
class DevEntryRow : public QWidget
{
    Q_OBJECT

public:
    // `projects`: the row's date column always shows (a dash without a date).
    explicit DevEntryRow(bool projects, QWidget* parent = nullptr);

    // The height every row has.
    static int rowHeight();

    void setEntry(const DevEntry& entry);
    const DevEntry& entry() const { return m_entry; }
    CheckBox* checkBox() const { return m_check; }
    IconButton* revealButton() const { return m_reveal; }

signals:
    void toggleRequested(const QUuid& entry);

private:
    bool m_projects;
    DevEntry m_entry;
    CheckBox* m_check;
    SymbolImage* m_symbol;
    TextLabel* m_title;
    Pill* m_badge;
    TextLabel* m_subtitle;
    TextLabel* m_date;
    TextLabel* m_size;
    IconButton* m_reveal;
};
