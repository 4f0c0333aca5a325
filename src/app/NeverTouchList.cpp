/*
 * Shows the paths held in Exclusions, one row each, with a remove button per row and an add button
 * that runs the chooser. Every change goes through the store first; reload then reads the whole
 * list back and rebuilds the rows. m_exclusions is therefore always the list as last read, never
 * edited in place.
 */
#include "app/NeverTouchList.h"

#include "platform/desktop/Symbols.h"
#include "removal/Exclusions.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/IconButton.h"
#include "ui/lists/RowBackground.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/SymbolLabel.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QWidget* exclusionRow(const QString& path, NeverTouchList* list)
{
    auto* row = new RowBackground(Qt::white, false);
    QHBoxLayout* layout = Boxes::row(row, 10, {8, 4, 8, 4});
    // The path goes through a file URL so that FileIcon can look up its icon, and the label shows
    // the URL's local path.
    const QUrl url = QUrl::fromLocalFile(path);
    layout->addWidget(new FileIcon(url, 18), 0, Qt::AlignVCenter);
    // A stretch of 1 gives the label the spare width. Eliding in the middle keeps both the path's
    // start and the file name in view.
    layout->addWidget(TextLabel::oneLine(prettyPath(url.toLocalFile()), Symbols::textFont(12), Qt::white,
                                         Qt::ElideMiddle),
                      1, Qt::AlignVCenter);
    auto* remove = new IconButton(QStringLiteral("xmark"), QStringLiteral("Remove from list"));
    // The path is captured by value, since the row's strings are gone after the next reload. Using
    // `list` as the context ends the connection if the list is destroyed.
    QObject::connect(remove, &IconButton::clicked, list, [list, path] { list->removeEntry(path); });
    layout->addWidget(remove, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

// m_rows starts without a parent and is handed to the column's layout further down.
NeverTouchList::NeverTouchList(Exclusions& exclusions, Chooser chooser, QWidget* parent)
    : QWidget(parent)
    , m_store(exclusions)
    , m_chooser(std::move(chooser))
    , m_add(new GlassButton(QStringLiteral("Add Folder or File…"), QStringLiteral("plus")))
    , m_rows(new QVBoxLayout)
{
    auto* title = new QHBoxLayout;
    title->addWidget(new SymbolLabel(QStringLiteral("hand.raised.slash.fill"), Qt::white,
                                     QStringLiteral("Never touch"), 14, QFont::DemiBold));
    title->addStretch(1);
    title->addWidget(m_add, 0, Qt::AlignVCenter);
    connect(m_add, &GlassButton::clicked, this, &NeverTouchList::addChosen);

    QVBoxLayout* column = Boxes::column(this, 10);
    column->addLayout(title);
    column->addWidget(TextLabel::wrapped(
        QStringLiteral("Brimstack never lists or removes anything here. You can also right-click any item in a "
                       "list or review sheet and choose \"Never touch this\"."),
        Symbols::textFont(11), Theme::softText()));
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(10);
    column->addLayout(m_rows);
    // Fills the rows once at construction; later changes reach the display only through reload.
    reload();
}

void NeverTouchList::reload()
{
    m_exclusions = m_store.list();
    showRows();
}

void NeverTouchList::addChosen()
{
    // The chooser is parented to the top-level window, so it sits over the whole window rather
    // than over this card.
    const QStringList chosen = m_chooser(window());
    // A cancelled chooser returns nothing, so the store is left untouched and the rows are not
    // rebuilt.
    if (chosen.isEmpty())
        return;
    for (const QString& path : chosen)
        m_store.add(path);
    // Reloads once after all the adds rather than once per path.
    reload();
}

void NeverTouchList::removeEntry(const QString& path)
{
    m_store.remove(path);
    reload();
}

void NeverTouchList::showRows()
{
    // The old rows are cleared before rebuilding, otherwise every reload would add a second copy.
    Boxes::clear(m_rows);
    // An empty list shows a placeholder line rather than nothing.
    if (m_exclusions.isEmpty()) {
        auto* empty = new TextLabel(QStringLiteral("Nothing added yet."), Symbols::textFont(12), Theme::faintText());
        empty->setContentsMargins(0, 4, 0, 4);
        m_rows->addWidget(empty);
        return;
    }
    for (const QString& path : m_exclusions)
        m_rows->addWidget(exclusionRow(path, this));
}

#include "moc_NeverTouchList.cpp"
