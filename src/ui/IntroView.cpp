/*
 * Lays out a module's introduction screen: a large hero icon beside a text column, with a round
 * action button centred below. The text column holds a two-colour headline, a paragraph, optional
 * checkmark bullets and an optional extra widget. A click on the action button is forwarded as
 * actionClicked. textColumn is called from the constructor and sets m_headline while it builds, so
 * that member is valid once construction ends.
 */
#include "ui/IntroView.h"

#include "platform/Symbols.h"
#include "ui/ActionCircle.h"
#include "ui/Glyph.h"
#include "ui/HeroIcon.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Returns a parentless row with a fixed-size tinted checkmark and a label that takes the rest of
// the width; the caller's layout adopts it.
QWidget* bulletRow(const QString& text, const QColor& tint)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* mark = new TextLabel(Symbols::glyph(QStringLiteral("checkmark.circle.fill")), Glyph::font(13), tint);
    mark->setLineLimit(1);
    mark->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* label = new TextLabel(text, Symbols::textFont(13, QFont::Medium));
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    layout->addWidget(label, 1, Qt::AlignVCenter);
    return row;
}

} // namespace

IntroView::IntroView(Module module, const QString& accent, const QString& headline, const QString& text,
                     const QStringList& bullets, const QString& actionTitle, QWidget* extra, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(56);
    // Equal stretches on both sides keep the icon and text centred as a pair, 56 points apart.
    row->addStretch(1);
    row->addWidget(new HeroIcon(module.icon(), module.tint(), 190), 0, Qt::AlignVCenter);
    row->addWidget(textColumn(module, accent, headline, text, bullets, extra), 0, Qt::AlignVCenter);
    row->addStretch(1);

    m_action = new ActionCircle(actionTitle, std::nullopt, module.tint(), false, 100);
    connect(m_action, &ActionCircle::clicked, this, &IntroView::actionClicked);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 0, 32, 36);
    column->setSpacing(0);
    // The two equal stretches centre the icon row in the height left over. The fixed 34-point gaps
    // keep a minimum distance above the row, below it and above the action button.
    column->addStretch(1);
    column->addSpacing(34);
    column->addLayout(row);
    column->addSpacing(34);
    column->addStretch(1);
    column->addSpacing(34);
    column->addWidget(m_action, 0, Qt::AlignHCenter);
}

QWidget* IntroView::textColumn(Module module, const QString& accent, const QString& headline, const QString& text,
                               const QStringList& bullets, QWidget* extra)
{
    auto* column = new QWidget;
    column->setMaximumWidth(420);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    m_headline = new TextLabel({}, Symbols::textFont(34, QFont::Bold));
    // The accent word takes the module tint; the headline run has an invalid colour, so TextLabel
    // draws it in the label's own colour.
    m_headline->setRuns({{accent + QLatin1Char(' '), module.tint()}, {headline, QColor()}});
    layout->addWidget(m_headline);
    layout->addWidget(new TextLabel(text, Symbols::textFont(14), Theme::softText()));

    if (!bullets.isEmpty()) {
        auto* list = new QVBoxLayout;
        list->setSpacing(8);
        for (const QString& bullet : bullets)
            list->addWidget(bulletRow(bullet, module.tint()));
        layout->addLayout(list);
    }
    if (extra)
        layout->addWidget(extra);
    return column;
}
