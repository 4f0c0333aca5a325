#pragma once

#include "uninstaller/Footprint.h"
#include "ui/lists/RowBackground.h"

class CheckBox;
class FileIcon;
class Pill;
class TextLabel;

// One footprint item: its tick, icon, path, kind and size, and a reveal button.
// Only the hover highlight shows: the row is never drawn selected.
class FootprintRow : public RowBackground
{
    Q_OBJECT

public:
    FootprintRow(const Footprint& item, const QColor& accent, QWidget* parent = nullptr);

    // The kind's colour: yellow where removing it needs the administrator.
    static QColor kindColor(Footprint::Kind kind, const QColor& accent);

    const Footprint& item() const { return m_item; }
    // Shows whether the item is ticked.
    void setTicked(bool ticked);
    CheckBox* checkBox() const { return m_check; }
    Pill* kindPill() const { return m_pill; }

signals:
    void toggleRequested(const QUuid& id);

private:
    Footprint m_item;
    CheckBox* m_check;
    Pill* m_pill;
};
