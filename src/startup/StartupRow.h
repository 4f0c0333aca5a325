#pragma once

#include "startup/StartupItem.h"

#include <QColor>
#include <QWidget>

class GlassButton;
class IconButton;
class Pill;
class SymbolImage;
class TextLabel;

// One startup item: its verdict's symbol, label and program (or file), the
// verdict tag, "Show in Folder" and "Remove".
class StartupRow : public QWidget
{
    Q_OBJECT

public:
    // The symbol and colour of a verdict; the warning symbol marks exactly the
    // flagged ones.
    struct Look
    {
        QString symbol;
        QColor color;
    };
    static Look lookOf(const StartupItem::Verdict& verdict);

    explicit StartupRow(const StartupItem& item, QWidget* parent = nullptr);

    const StartupItem& item() const { return m_item; }
    SymbolImage* symbol() const { return m_symbol; }
    TextLabel* pathLabel() const { return m_path; }
    Pill* pill() const { return m_pill; }
    GlassButton* removeButton() const { return m_remove; }

signals:
    void removeRequested(const StartupItem& item);

private:
    StartupItem m_item;
    SymbolImage* m_symbol;
    TextLabel* m_path;
    Pill* m_pill;
    GlassButton* m_remove;
};
