#pragma once

#include "removal/PlanItem.h"
#include "removal/PreviewLoader.h"

#include <QFuture>
#include <QObject>
#include <QSize>

#include <functional>
#include <optional>

// The state of the item preview: the item the review sheet focuses and what was
// loaded for it. A new item starts a load off the main thread; a load that ends
// after the focus moved on is dropped, so one item's picture never shows beside
// another's facts.
class PreviewModel : public QObject
{
    Q_OBJECT

public:
    // Starts the load of one item and delivers its result through the future.
    using Loader = std::function<QFuture<PreviewLoader::Preview>(const PlanItem& item, const QSize& thumbnailBox)>;

    explicit PreviewModel(QObject* parent = nullptr);

    const std::optional<PlanItem>& item() const { return m_item; }
    // A different item (by id) clears what was loaded and starts a new load; the
    // same item with other fields only updates the facts.
    void setItem(const std::optional<PlanItem>& item);

    const PreviewLoader::Preview& loaded() const { return m_loaded; }
    // The thumbnail's box in pixels.
    void setThumbnailBox(const QSize& box) { m_thumbnailBox = box; }
    // Replaces the thread-pool loader (tests).
    void setLoader(Loader loader) { m_loader = std::move(loader); }

    static QFuture<PreviewLoader::Preview> loadInPool(const PlanItem& item, const QSize& thumbnailBox);

signals:
    void itemChanged();
    void loadedChanged();

private:
    void startLoad();

    std::optional<PlanItem> m_item;
    PreviewLoader::Preview m_loaded;
    QSize m_thumbnailBox{520, 320};
    Loader m_loader;
    quint64 m_serial = 0;
};
