/*
 * Shows one footprint item, and its tick never changes by itself. A click emits toggleRequested
 * with the item's id, and the owner answers by calling setTicked, which updates both the stored
 * item and the check box. The reveal button shows the item in its folder, posting any message
 * through the row's MessageLine.
 */
#include "uninstaller/FootprintRow.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/IconButton.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/Pill.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/MessageLine.h"
#include "util/Text.h"

#include <QHBoxLayout>

namespace {

constexpr int footprintSizeColumnWidth = 76;

} // namespace

QColor FootprintRow::kindColor(Footprint::Kind kind, const QColor& accent)
{
    // systemFile, daemon and systemAgent come out yellow, while userFile and userAgent take the
    // accent.
    return Footprint::needsPassword(kind) ? Theme::yellow() : accent;
}

FootprintRow::FootprintRow(const Footprint& item, const QColor& accent, QWidget* parent)
    : RowBackground(Qt::white, false, parent)
    , m_item(item)
    , m_check(new CheckBox(item.selected))
    , m_pill(new Pill(Footprint::shownLabel(item.kind), kindColor(item.kind, accent)))
{
    connect(m_check, &CheckBox::clicked, this, [this] { emit toggleRequested(m_item.id); });
    AccessibleKit::setItemName(this, prettyPath(item.url));

    // Middle elision keeps the start of a long path and its file name visible, and the Ignored
    // policy lets the label narrow instead of widening the row.
    TextLabel* path = TextLabel::oneLine(prettyPath(item.url), Symbols::textFont(12), Theme::white(), Qt::ElideMiddle);
    path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    TextLabel* size = TextLabel::oneLine(formatBytes(item.size), Symbols::textFont(12), Theme::softText());
    size->setAlignment(Qt::AlignRight);
    // The fixed width keeps the sizes right-aligned in one column across all rows.
    size->setFixedWidth(footprintSizeColumnWidth);
    auto* reveal = new IconButton(QStringLiteral("magnifyingglass"), PlatformWords::showInFolder());
    connect(reveal, &IconButton::clicked, this,
            [this] { Desktop::reveal(m_item.url, MessageLine::poster(this)); });

    QHBoxLayout* row = Boxes::row(this, 10, {10, 6, 10, 6});
    row->addWidget(m_check);
    row->addWidget(new FileIcon(QUrl::fromLocalFile(item.url), 22));
    row->addWidget(path, 1);
    row->addWidget(m_pill);
    row->addWidget(size);
    row->addWidget(reveal);
}

void FootprintRow::setTicked(bool ticked)
{
    // Both the stored copy and the check box change, so item() reports the new tick state.
    m_item.selected = ticked;
    m_check->setOn(ticked);
}

#include "moc_FootprintRow.cpp"
