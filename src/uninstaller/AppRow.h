#pragma once

#include "uninstaller/AppInfo.h"
#include "ui/lists/RowBackground.h"

class FileIcon;
class TextLabel;

// One application of the list: its icon, name, when it was last opened and its
// size ("…" until measured). Rows are reused as the list scrolls.
class AppRow : public RowBackground
{
    Q_OBJECT

public:
    explicit AppRow(const QColor& accent, QWidget* parent = nullptr);

    void setApp(const AppInfo& app, bool selected);
    const AppInfo& app() const { return m_app; }

    // "Opened " and the relative date, or "Never opened".
    static QString openedText(const AppInfo& app);
    // The size, or "…" while it is being measured.
    static QString sizeText(const AppInfo& app);

    TextLabel* sizeLabel() const { return m_size; }

private:
    AppInfo m_app;
    FileIcon* m_icon;
    TextLabel* m_name;
    TextLabel* m_opened;
    TextLabel* m_size;
};
