#include "ui/Card.h"

#include "ui/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

Card::Card(qreal padding, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    // Padding is rounded to whole pixels, e.g. 12.5 becomes 13.
    const int inset = int(std::lround(padding));
    m_layout->setContentsMargins(inset, inset, inset, inset);
    m_layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (content)
        setContent(content);
}

void Card::setContent(QWidget* content)
{
    if (m_content) {
        m_layout->removeWidget(m_content);
        // The old content is deleted on a later turn of the event loop, not at once.
        m_content->deleteLater();
    }
    m_content = content;
    if (content)
        m_layout->addWidget(content);
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Theme::white(0.07));
    p.setPen(QPen(Theme::white(0.10), 1));
    // The half-pixel inset centres the 1-pixel pen on pixel rows, so the border is crisp and stays
    // inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

#include "moc_Card.cpp"
