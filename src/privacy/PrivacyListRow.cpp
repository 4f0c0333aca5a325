/*
 * Draws one file of a list as a horizontal row: a tick box, the file's icon, its label over its
 * shortened path, its size and a reveal button. The row keeps no tick state of its own; a click on
 * the box only emits toggleRequested, and the owner decides what that toggles, as the extras tab
 * does by file id.
 */
#include "privacy/PrivacyListRow.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/IconButton.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/MessageLine.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

PrivacyListRow::PrivacyListRow(const PrivListFile& file, QWidget* parent)
    : QWidget(parent)
{
    // Label and pretty path together form the row's accessible name, so a screen reader announces
    // both.
    AccessibleKit::setItemName(this, file.label, prettyPath(file.path));
    QHBoxLayout* row = Boxes::row(this, 12, {10, 7, 10, 7});
    auto* check = new CheckBox(file.selected);
    connect(check, &CheckBox::clicked, this, &PrivacyListRow::toggleRequested);
    row->addWidget(check);
    row->addWidget(new FileIcon(QUrl::fromLocalFile(file.path), 22));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(TextLabel::oneLine(file.label, Symbols::textFont(13, QFont::Medium)));
    TextLabel* path = TextLabel::oneLine(prettyPath(file.path), Symbols::textFont(11), Theme::faintText(), Qt::ElideMiddle);
    // The Ignored horizontal policy lets the path shrink below its text width, so long paths are
    // elided in the middle instead of widening the row.
    path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(path);
    row->addLayout(texts, 1);

    TextLabel* size = TextLabel::oneLine(formatBytes(file.size), Symbols::textFont(12), Theme::softText());
    // Fixed keeps the size column at its text width when the row narrows; the path column gives
    // way instead.
    size->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(size);
    auto* reveal = new IconButton(QStringLiteral("magnifyingglass"), PlatformWords::showInFolder());
    // The path is copied because file is a reference parameter; the reveal lambda runs long after
    // the constructor returns.
    const QString where = file.path;
    connect(reveal, &IconButton::clicked, this, [this, where] { Desktop::reveal(where, MessageLine::poster(this)); });
    row->addWidget(reveal);
}

#include "moc_PrivacyListRow.cpp"
