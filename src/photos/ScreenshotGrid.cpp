/*
 * Shows the model's screenshots that are old enough to list as a grid of tiles in a scroll area,
 * or an empty-state line when there are none, with a stacked layout switching between the two. The
 * grid is rebuilt only when the list of shown urls changes. When the list is unchanged, or only
 * the selection changes, each tile's tick is updated from the model's selected set. Tapping a tile
 * toggles that screenshot in the model, which emits selectionChanged, and that signal comes back
 * to showTicks.
 */
#include "photos/ScreenshotGrid.h"

#include "photos/PhotoTile.h"
#include "photos/SimilarPhotosModel.h"
#include "ui/containers/ScrollArea.h"
#include "ui/lists/TileGrid.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/stage/EmptyState.h"
#include "ui/stage/Module.h"
#include "util/Text.h"

#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

ScreenshotGrid::ScreenshotGrid(SimilarPhotosModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* content = new QWidget;
    QVBoxLayout* column = Boxes::column(content, 0, {28, 0, 28, 16});
    m_grid = new TileGrid(QStringLiteral("Screenshots"), 150, 200, 12);
    column->addWidget(m_grid);
    column->addStretch(1);
    m_scroll = ScrollArea::over(content, ScrollArea::Bar::thin);
    m_empty = new EmptyState(QStringLiteral("camera.viewfinder"), {});
    m_stack = new QStackedLayout(this);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_scroll);

    // screenshotsChanged, which the model also emits when the minimum age changes, may rebuild the
    // grid; selectionChanged only updates the ticks.
    connect(&m_model, &SimilarPhotosModel::screenshotsChanged, this, &ScreenshotGrid::showScreenshots);
    connect(&m_model, &SimilarPhotosModel::selectionChanged, this, &ScreenshotGrid::showTicks);
    // Run once here so the widget starts out showing the model's current screenshots.
    showScreenshots();
}

QList<PhotoTile*> ScreenshotGrid::tiles() const
{
    QList<PhotoTile*> list;
    // The cast holds because showScreenshots adds nothing but PhotoTile objects to the grid.
    for (QWidget* tile : m_grid->tiles())
        list.append(static_cast<PhotoTile*>(tile));
    return list;
}

void ScreenshotGrid::showScreenshots()
{
    const QList<ScreenshotItem> shots = m_model.shownScreenshots();
    // The text is set on every call because the minimum age can change while the shown list stays
    // the same.
    m_empty->textLabel()->setText(QStringLiteral("No screenshots older than ") + QString::number(m_model.minAgeDays())
                                  + QStringLiteral(" days on your Desktop, Downloads or Documents."));
    m_stack->setCurrentWidget(shots.isEmpty() ? static_cast<QWidget*>(m_empty) : m_scroll);
    QList<QUrl> urls;
    for (const ScreenshotItem& shot : shots)
        urls.append(shot.url);
    // Equal url lists keep the existing tiles, and so their thumbnails; only their ticks are
    // refreshed.
    if (urls == m_shown) {
        showTicks();
        return;
    }
    m_shown = urls;
    m_grid->clear();
    // A single "now" taken before the loop gives every caption the same reference moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (const ScreenshotItem& shot : shots) {
        const PhotoTile::Look look{formatBytes(shot.size) + QStringLiteral(" · ") + relativeDate(shot.date, now), false,
                                   m_model.screenshotSelected().contains(shot.url), false};
        auto* tile = new PhotoTile(m_model.thumbnailDecoders(), shot.url, look, Module(Module::similarPhotos).tint());
        // The url is captured by value, so each tile toggles its own screenshot even after the
        // list is rebuilt.
        connect(tile, &PhotoTile::tapped, &m_model, [this, url = shot.url] { m_model.toggleScreenshot(url); });
        m_grid->addTile(tile);
    }
}

void ScreenshotGrid::showTicks()
{
    for (PhotoTile* tile : tiles()) {
        PhotoTile::Look look = tile->look();
        look.selected = m_model.screenshotSelected().contains(tile->url());
        tile->setLook(look);
    }
}

#include "moc_ScreenshotGrid.cpp"
