#pragma once

#include "removal/PlanItem.h"
#include "removal/PreviewLoader.h"

#include <QFuture>
#include <QObject>
#include <QSize>

#include <functional>
#include <optional>

class Pools;

// The state of the item preview: the item the review sheet focuses and what was
// loaded for it. A new item starts a load on the interactive pool, which
// delivers the quick facts first and a folder's biggest entries second; each
// delivery is applied only while its item is still the one shown, so one item's
// picture never shows beside another's facts. A load whose item lost the focus
// is cancelled, which stops its folder walk.
class PreviewModel : public QObject
{
    Q_OBJECT

public:
    // Starts the load of one item and delivers what it has found so far as each
    // result of the future, the last one complete; cancelling the future asks
    // the load to stop.
    using Loader = std::function<QFuture<PreviewLoader::Preview>(const PlanItem& item, const QSize& thumbnailBox)>;

    // Loads run on the interactive pool, their folder walks' helpers on the walks pool.
    explicit PreviewModel(Pools& pools, QObject* parent = nullptr);
    ~PreviewModel() override;

    const std::optional<PlanItem>& item() const { return m_item; }
    // A different item (by id) clears what was loaded and starts a new load; the
    // same item with other fields only updates the facts.
    void setItem(const std::optional<PlanItem>& item);

    const PreviewLoader::Preview& loaded() const { return m_loaded; }
    // Whether the item's load is still running (what it found so far may still be on its way).
    bool loading() const { return m_load.isRunning(); }
    // The thumbnail's box in pixels.
    void setThumbnailBox(const QSize& box) { m_thumbnailBox = box; }
    // Replaces the thread-pool loader (tests).
    void setLoader(Loader loader) { m_loader = std::move(loader); }

signals:
    void itemChanged();
    void loadedChanged();

private:
    void startLoad();
    void apply(quint64 serial, const PreviewLoader::Preview& preview);

    std::optional<PlanItem> m_item;
    PreviewLoader::Preview m_loaded;
    QSize m_thumbnailBox{520, 320};
    Loader m_loader;
    QFuture<PreviewLoader::Preview> m_load;
    quint64 m_serial = 0;
};
