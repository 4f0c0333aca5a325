/*
 * Lays out a group card's header in one row: the check box, the tinted symbol tile, a column
 * holding the title with its tag pills, the detail and the warning, then the total and the expand
 * chevron. The setters show only what the caller passes in. Clicks on the box and the chevron go
 * out as checkClicked and expandClicked, and the only state kept here is the tags last shown.
 */
#include "ui/lists/GroupCardHeader.h"

#include "platform/desktop/Symbols.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/IconButton.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/Dimming.h"
#include "ui/paint/Pill.h"
#include "ui/paint/SymbolTile.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

GroupCardHeader::GroupCardHeader(const QString& symbol, const QString& title, const QColor& tint, QWidget* parent)
    : QWidget(parent)
    , m_check(new CheckBox)
    , m_tags(new QHBoxLayout)
    , m_detail(TextLabel::oneLine({}, Symbols::textFont(12), Theme::softText()))
    , m_warning(TextLabel::wrapped({}, Symbols::textFont(11), Theme::orange()))
    , m_total(TextLabel::oneLine({}, Symbols::textFont(14, QFont::DemiBold)))
    , m_expand(new IconButton(QStringLiteral("chevron.down"), {}))
{
    AccessibleKit::setItemName(this, title); // the group its expand button opens
    QHBoxLayout* row = Boxes::row(this, 12, {14, 14, 14, 14});
    connect(m_check, &CheckBox::clicked, this, &GroupCardHeader::checkClicked);
    row->addWidget(m_check);
    // The group's tint at a quarter opacity is drawn behind the white symbol.
    row->addWidget(new SymbolTile(symbol, 34, {9, 15, Theme::withOpacity(tint, 0.25), Theme::white()}));

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(TextLabel::oneLine(title, Symbols::textFont(14, QFont::DemiBold)));
    m_tags->setSpacing(6);
    titleRow->addLayout(m_tags);
    // The stretch keeps the title and its tags packed at the left as the row widens.
    titleRow->addStretch(1);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addLayout(titleRow);
    texts->addWidget(m_detail);
    texts->addWidget(m_warning);
    // Hidden until setWarning gives it text, so the column has no space for it until then.
    m_warning->hide();
    // With stretch 1 the text column takes the spare width, so the total and the chevron keep
    // their own sizes.
    row->addLayout(texts, 1);

    // Fixed across, so a long detail line never squeezes the total.
    m_total->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(m_total);

    m_expand->setFixedSize(24, 24);
    connect(m_expand, &IconButton::clicked, this, &GroupCardHeader::expandClicked);
    row->addWidget(m_expand);
}

void GroupCardHeader::setChecks(bool on, bool mixed, bool enabled)
{
    m_check->setOn(on);
    m_check->setMixed(mixed);
    m_check->setEnabled(enabled);
}

void GroupCardHeader::setTags(const QList<Tag>& tags)
{
    const auto same = [](const Tag& a, const Tag& b) { return a.text == b.text && a.color == b.color; };
    // An equal list (same length, and the same text and color at each place) keeps the pills as
    // they are. Any difference rebuilds every pill, and an empty list clears them all.
    if (std::equal(tags.begin(), tags.end(), m_shownTags.begin(), m_shownTags.end(), same))
        return;
    m_shownTags = tags;
    Boxes::clear(m_tags);
    for (const Tag& tag : tags)
        m_tags->addWidget(new Pill(tag.text, tag.color));
}

QStringList GroupCardHeader::tagTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_tags->count(); ++i) {
        // The texts are read from the pills in the layout, not from m_shownTags; hidden pills and
        // any item that is not a pill are skipped.
        if (const auto* pill = qobject_cast<const Pill*>(m_tags->itemAt(i)->widget()); pill && !pill->isHidden())
            texts << pill->text();
    }
    return texts;
}

void GroupCardHeader::setDetail(const QString& text, const QColor& color)
{
    m_detail->setText(text);
    m_detail->setColor(color);
}

void GroupCardHeader::setWarning(const std::optional<QString>& warning)
{
    // std::nullopt hides the line, while an empty string still shows it, with no text.
    m_warning->setText(warning.value_or(QString()));
    m_warning->setVisible(warning.has_value());
}

void GroupCardHeader::setTotal(const QString& text, const QColor& color)
{
    m_total->setText(text);
    m_total->setColor(color);
}

void GroupCardHeader::setExpansion(bool expanded, bool enabled)
{
    // Turned by 180° while expanded: the chevron points up.
    m_expand->setSymbol(expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"));
    m_expand->setEnabled(enabled);
    // Besides being disabled, the chevron is drawn dimmed, so it looks as inert as it is.
    Dimming::set(m_expand, !enabled);
}

#include "moc_GroupCardHeader.cpp"
