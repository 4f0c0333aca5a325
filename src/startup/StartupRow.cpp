/*
 * Builds the row widget for one startup item. The verdict is mapped to a symbol and colour by
 * lookOf, and that colour is shared by the symbol and the verdict pill. The row lays out the
 * symbol, the label over its path, the pill, a reveal button and a Remove button. The row keeps
 * its own copy of the item, so its button handlers read that copy later. Remove deletes nothing
 * here: it only emits removeRequested, and whoever listens confirms and removes.
 */
#include "startup/StartupRow.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/IconButton.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/Pill.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/MessageLine.h"
#include "util/Text.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

// The three signed kinds get the green seal and adhoc gets the yellow seal. notSigned and missing
// get the orange warning, and suspicious gets the red warning.
StartupRow::Look StartupRow::lookOf(const StartupItem::Verdict& verdict)
{
    const QString seal = QStringLiteral("checkmark.seal.fill");
    const QString warning = QStringLiteral("exclamationmark.triangle.fill");
    switch (verdict.kind) {
    case StartupItem::Verdict::signedBy:
    case StartupItem::Verdict::apple:
    case StartupItem::Verdict::managed:
        return {seal, QColor(74, 222, 128)};
    case StartupItem::Verdict::adhoc:
        return {seal, Theme::yellow()};
    case StartupItem::Verdict::notSigned:
    case StartupItem::Verdict::missing:
        return {warning, Theme::orange()};
    case StartupItem::Verdict::suspicious:
        return {warning, Theme::red()};
    }
    // Reached only for a kind value that none of the cases names; it falls back to the orange
    // warning.
    return {warning, Theme::orange()};
}

StartupRow::StartupRow(const StartupItem& item, QWidget* parent)
    : QWidget(parent)
    , m_item(item)
{
    // A user's entry that stands in for the system's of one name reads with its folder.
    AccessibleKit::setItemName(this, item.label, prettyPath(QFileInfo(item.plist).path()));
    const Look look = lookOf(item.verdict);
    m_symbol = new SymbolImage(look.symbol, 14, look.color);
    auto* symbolFrame = new QWidget;
    // The fixed 22-pixel frame keeps the 14-point symbol centred in the same width on every row,
    // so the labels line up whichever symbol is drawn.
    symbolFrame->setFixedWidth(22);
    Boxes::column(symbolFrame, 0)->addWidget(m_symbol, 0, Qt::AlignCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(TextLabel::oneLine(item.label, Symbols::textFont(13, QFont::Medium)));
    // Shows the resolved program when there is one, else the item's file path. Middle elision
    // keeps both the start and the file name visible.
    m_path = TextLabel::oneLine(item.program.value_or(item.plist), Symbols::textFont(11), Theme::faintText(),
                                Qt::ElideMiddle);
    // Ignored width lets a long path shrink with the row instead of widening it, and elision then
    // shortens the text.
    m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_path);

    m_pill = new Pill(item.verdict.label(), look.color);
    auto* reveal = new IconButton(QStringLiteral("magnifyingglass"), PlatformWords::showInFolder());
    // Reveals the item's file, which for desktop entries is the .desktop file. Any message is
    // posted through the poster found from this row.
    connect(reveal, &IconButton::clicked, this, [this] { Desktop::reveal(m_item.plist, MessageLine::poster(this)); });
    m_remove = new GlassButton(QStringLiteral("Remove"));
    // Emits the row's own copy, so the listener gets the item as it was when the row was built.
    connect(m_remove, &GlassButton::clicked, this, [this] { emit removeRequested(m_item); });

    QHBoxLayout* row = Boxes::row(this, 12, {10, 8, 10, 8});
    row->addWidget(symbolFrame);
    // Stretch 1 gives the text column all spare width, which pushes the pill and buttons to the
    // trailing edge.
    row->addLayout(texts, 1);
    row->addWidget(m_pill);
    row->addWidget(reveal);
    row->addWidget(m_remove);
}

#include "moc_StartupRow.cpp"
