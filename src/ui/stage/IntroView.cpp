/*
 * Builds a module's introduction: the hero icon and a text column side by side, centred
 * horizontally by stretches, above the action circle. Equal stretches above the row and between
 * the row and the button split the spare height, so the row stays centred in the space above the
 * button. textColumn fills in m_headline while it assembles the column.
 */
#include "ui/stage/IntroView.h"

#include "platform/desktop/Symbols.h"
#include "ui/controls/ActionCircle.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/HeroIcon.h"
#include "ui/paint/SymbolLabel.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QWidget* bulletRow(const QString& text, const QColor& tint)
{
    // Each bullet is a filled check-mark in the module's tint beside medium 13-point text.
    auto* row = new SymbolLabel(QStringLiteral("checkmark.circle.fill"), tint, text, 13, QFont::Medium);
    row->layout()->setSpacing(8);
    // A limit of 0 lets a long bullet wrap onto as many lines as it needs.
    row->titleLabel()->setLineLimit(0);
    return row;
}

} // namespace

IntroView::IntroView(Module module, const QString& accent, const QString& headline, const QString& text,
                     const QStringList& bullets, const QString& actionTitle, QWidget* extra, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(56);
    row->addStretch(1);
    row->addWidget(new HeroIcon(module.icon(), module.tint(), 190), 0, Qt::AlignVCenter);
    row->addWidget(textColumn(module, accent, headline, text, bullets, extra), 0, Qt::AlignVCenter);
    row->addStretch(1);

    // Created without a parent; the column layout reparents it when it is added at the bottom.
    m_action = new ActionCircle(actionTitle, std::nullopt, module.tint(), false, 100);
    connect(m_action, &ActionCircle::clicked, this, &IntroView::actionClicked);

    QVBoxLayout* column = Boxes::column(this, 0, {32, 0, 32, 36});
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
    // Caps the column's width so the text cannot spread the row across the whole window.
    column->setMaximumWidth(420);
    QVBoxLayout* layout = Boxes::column(column, 14);

    m_headline = new TextLabel({}, Symbols::textFont(34, QFont::Bold));
    // The accent is followed by a space and drawn in the tint, so the accent and the headline read
    // as two words in two colours.
    m_headline->setRuns({{accent + QLatin1Char(' '), module.tint()}, {headline, QColor()}});
    layout->addWidget(m_headline);
    layout->addWidget(new TextLabel(text, Symbols::textFont(14), Theme::softText()));

    // An empty list adds no layout, so the column gets no gap for it.
    if (!bullets.isEmpty()) {
        auto* list = new QVBoxLayout;
        list->setSpacing(8);
        for (const QString& bullet : bullets)
            list->addWidget(bulletRow(bullet, module.tint()));
        layout->addLayout(list);
    }
    // Optional. When it is given, the column's layout takes it and reparents it.
    if (extra)
        layout->addWidget(extra);
    return column;
}

#include "moc_IntroView.cpp"
