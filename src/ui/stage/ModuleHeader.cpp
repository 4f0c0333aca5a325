/*
 * Lays out a module screen's header as one row: the icon tile, then a column of title, subtitle
 * and message line, then a stretch, then a fixed-size holder for trailing views. The message line
 * lives in the header, so MessageLine::nearest finds it when searching from any widget of a screen
 * that contains this header.
 */
#include "ui/stage/ModuleHeader.h"

#include "platform/desktop/Symbols.h"
#include "ui/paint/HeroIcon.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/MessageLine.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ModuleHeader::ModuleHeader(Module module, const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
    , m_icon(new HeroIcon(module.icon(), module.tint(), 44))
    , m_title(new TextLabel(title, Symbols::textFont(22, QFont::Bold)))
    , m_subtitle(new TextLabel(subtitle, Symbols::textFont(12), Theme::softText()))
    , m_message(new MessageLine)
    , m_trailing(new QHBoxLayout)
{
    m_title->setLineLimit(1);
    m_title->setMinimumScale(0.75);
    m_subtitle->setLineLimit(2);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    // The equal stretches above and below centre the three texts against the icon's height.
    texts->addStretch(1);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    texts->addWidget(m_message);
    texts->addStretch(1);

    auto* trailing = new QWidget;
    // The holder's fixed size policy keeps the trailing views at their natural size however wide
    // the header becomes.
    trailing->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    trailing->setLayout(m_trailing);
    m_trailing->setContentsMargins(0, 0, 0, 0);
    m_trailing->setSpacing(8);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(28, 30, 28, 12);
    row->setSpacing(14);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addLayout(texts, 0);
    // This stretch takes all the spare width, which pushes the trailing views to the right edge.
    row->addStretch(1);
    row->addWidget(trailing, 0, Qt::AlignVCenter);
}

QString ModuleHeader::title() const { return m_title->text(); }
void ModuleHeader::setTitle(const QString& title) { m_title->setText(title); }
QString ModuleHeader::subtitle() const { return m_subtitle->text(); }
void ModuleHeader::setSubtitle(const QString& subtitle) { m_subtitle->setText(subtitle); }
void ModuleHeader::setMessage(const QString& message) { m_message->setMessage(message); }

void ModuleHeader::addTrailing(QWidget* view)
{
    // The layout reparents the view onto the trailing holder, which then owns it.
    m_trailing->addWidget(view, 0, Qt::AlignVCenter);
}

#include "moc_ModuleHeader.cpp"
