#pragma once

#include "ui/containers/Card.h"
#include "ui/stage/Module.h"

class GlassButton;
class TextLabel;

// One of Smart Scan's result cards: the module's symbol and a title with a
// Review button that opens the module, a large figure in the card's colour and a
// line of text.
class ResultCard : public Card
{
    Q_OBJECT

public:
    ResultCard(Module module, const QString& title, const QColor& color, QWidget* parent = nullptr);

    Module module() const { return m_module; }
    void setFigures(const QString& value, const QString& text);
    QString value() const;
    QString text() const;
    GlassButton* reviewButton() const { return m_review; }

signals:
    void reviewClicked();

private:
    Module m_module;
    TextLabel* m_value;
    TextLabel* m_text;
    GlassButton* m_review;
};
