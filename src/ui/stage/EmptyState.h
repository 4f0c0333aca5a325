#pragma once

#include <QWidget>

class SymbolImage;
class TextLabel;

// What an empty list shows in its place: a large faint symbol and a line of text
// under it, centred in all the space there is.
class EmptyState : public QWidget
{
    Q_OBJECT

public:
    EmptyState(const QString& symbol, const QString& text, QWidget* parent = nullptr);

    TextLabel* textLabel() const { return m_text; }

private:
    TextLabel* m_text;
};
