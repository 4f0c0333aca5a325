/*
 * Draws one map entry and reacts to it. setItem sets the dot, icon, name, pills, bar and the size
 * or spinner from a SpaceItem and keeps a copy of it; it sets every part each time because rows
 * are reused for other entries. Clicks and the context menu act on that copy. A click opens only
 * items that open as a level, and the menu's remove and never-touch actions are enabled only for
 * names that are valid text.
 */
#include "spacemap/SpaceRow.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "ui/charts/FillBar.h"
#include "ui/charts/Spinner.h"
#include "ui/containers/PopupSurface.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/ColorDot.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/Pill.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/MessageLine.h"
#include "util/Text.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr qreal spaceBarHeight = 4;
constexpr int spaceSizeColumnWidth = 80;

} // namespace

SpaceRow::SpaceRow(QWidget* parent)
    : RowBackground(Theme::white(), false, parent)
    , m_dot(new ColorDot(Theme::white(0.35), 8))
    , m_icon(new FileIcon(QUrl(), 22))
    , m_name(TextLabel::oneLine({}, Symbols::textFont(13), Theme::white(), Qt::ElideMiddle))
    , m_otherFileSystem(new Pill(QStringLiteral("Another file system"), Theme::gray()))
    , m_unreadableName(new Pill(QStringLiteral("Name not readable"), Theme::gray()))
    , m_bar(new FillBar(Theme::white(0.35), Qt::transparent, spaceBarHeight))
    , m_size(TextLabel::oneLine({}, Symbols::textFont(12, QFont::DemiBold), Theme::white()))
    , m_spinner(new Spinner(12))
    , m_chevron(new SymbolImage(QStringLiteral("chevron.right"), 11, Theme::softText()))
{
    m_bar->setMinimumFill(3);
    m_otherFileSystem->setToolTip(
        QStringLiteral("A disk or file system mounted here. It is not counted in this folder; open it to map it."));
    m_unreadableName->setToolTip(QStringLiteral(
        "This name is not valid text, so Brimstack shows a readable form of it and cannot open, remove or exclude it. "
        "Its size is counted here."));
    QSizePolicy keepSpace = m_chevron->sizePolicy();
    // The hidden chevron keeps its width, so sizes line up between rows that open and rows that do
    // not.
    keepSpace.setRetainSizeWhenHidden(true);
    m_chevron->setSizePolicy(keepSpace);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    nameRow->addWidget(m_name);
    nameRow->addWidget(m_otherFileSystem);
    nameRow->addWidget(m_unreadableName);
    nameRow->addStretch(1);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addLayout(nameRow);
    texts->addWidget(m_bar);

    QHBoxLayout* row = Boxes::row(this, 10, {10, 7, 10, 7});
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addSpacing(12);
    row->addWidget(makeSizeColumn(), 0, Qt::AlignVCenter);
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);

    connect(this, &RowBackground::clicked, this, [this] {
        if (m_item.isDir)
            emit openRequested(m_item);
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = makeContextMenu();
        menu->exec(mapToGlobal(at));
        // exec blocks until the menu closes; the menu is deleted here because makeContextMenu
        // leaves it to the caller.
        delete menu;
    });
}

QWidget* SpaceRow::makeSizeColumn()
{
    auto* column = new QWidget;
    // The fixed width keeps sizes and spinners in one column across rows.
    column->setFixedWidth(spaceSizeColumnWidth);
    QHBoxLayout* box = Boxes::row(column, 0);
    m_size->setAlignment(Qt::AlignRight);
    box->addStretch(1);
    box->addWidget(m_size);
    box->addWidget(m_spinner);
    return column;
}

void SpaceRow::setItem(const SpaceItem& item, const QColor& color, qint64 maxSize)
{
    m_item = item;
    m_dot->setColor(color);
    m_icon->setUrl(item.url);
    m_name->setText(item.name());
    m_otherFileSystem->setVisible(item.otherFileSystem);
    m_unreadableName->setVisible(!item.hasFaithfulName());
    m_bar->setFill(Theme::withOpacity(color, 0.75));
    // The bar shows the entry's share of maxSize, so 250 MB against 1 GB fills a quarter; an
    // unmeasured entry counts 0, and maxSize is kept at least 1.
    m_bar->setShare(double(item.size.value_or(0)) / double(std::max<qint64>(maxSize, 1)));
    // Exactly one of the size text and the spinner shows: the spinner while the size is unknown.
    m_size->setVisible(item.size.has_value());
    m_spinner->setVisible(!item.size.has_value());
    if (item.size)
        m_size->setText(formatBytes(*item.size));
    m_chevron->setVisible(item.isDir);
    setCursor(item.isDir ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QMenu* SpaceRow::makeContextMenu()
{
    QMenu* menu = PopupSurface::menu(this);
    // Copied so the actions keep this entry even if the row is reused for another before one is
    // chosen.
    const SpaceItem item = m_item;
    // A name the path text cannot hold is shown through the folder that holds it.
    const QString shown = item.hasFaithfulName() ? item.path() : QFileInfo(item.path()).path();
    menu->addAction(PlatformWords::showInFolder(), this,
                    [this, shown] { Desktop::reveal(shown, MessageLine::poster(this)); });
    QAction* remove =
        menu->addAction(QStringLiteral("Remove\u2026"), this, [this, item] { emit removeRequested(item); });
    QAction* neverTouch =
        menu->addAction(QStringLiteral("Never touch this"), this, [this, item] { emit neverTouchRequested(item); });
    remove->setEnabled(item.hasFaithfulName());
    neverTouch->setEnabled(item.hasFaithfulName());
    return menu;
}

#include "moc_SpaceRow.cpp"
