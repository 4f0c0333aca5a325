#pragma once

#include <QWidget>

class QVBoxLayout;

// A rounded translucent container: its content, inset by `padding`, spans the
// full width offered and sits at the leading edge.
class Card : public QWidget
{
    Q_OBJECT

public:
    explicit Card(qreal padding, QWidget* content = nullptr, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    // Replaces the content (the card takes ownership of it).
    void setContent(QWidget* content);

    static constexpr qreal cornerRadius = 18;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
};
