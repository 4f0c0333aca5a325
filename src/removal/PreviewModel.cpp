/*
 * Keeps the preview for the focused plan item. setItem bumps a serial and cancels the old future,
 * startLoad runs the loader and attaches a watcher that deletes itself once the future finishes,
 * and apply takes each partial result only while its serial still matches.
 */
#include "removal/PreviewModel.h"

#include "util/Pools.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

PreviewModel::PreviewModel(Pools& pools, QObject* parent)
    : QObject(parent)
    , m_loader([&pools](const PlanItem& item, const QSize& thumbnailBox) {
        return QtConcurrent::run(&pools.interactive(), &PreviewLoader::load, item.path(), thumbnailBox,
                                 &pools.walks());
    })
{
}

PreviewModel::~PreviewModel()
{
    m_load.cancel();
}

void PreviewModel::setItem(const std::optional<PlanItem>& item)
{
    // Moving between two empty selections, or to an item with the same id, keeps the current load
    // and its results; itemChanged is still emitted.
    const bool sameItem = item && m_item && item->id == m_item->id;
    const bool wasEmpty = !item && !m_item;
    m_item = item;
    if (!sameItem && !wasEmpty) {
        ++m_serial; // whatever is still loading belongs to another item now
        m_load.cancel();
        m_load = {};
        m_loaded = {};
        emit loadedChanged();
        if (m_item)
            startLoad();
    }
    emit itemChanged();
}

void PreviewModel::startLoad()
{
    const quint64 serial = m_serial;
    m_load = m_loader(*m_item, m_thumbnailBox);
    auto* watcher = new QFutureWatcher<PreviewLoader::Preview>(this);
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this,
            [this, watcher, serial](int index) { apply(serial, watcher->resultAt(index)); });
    connect(watcher, &QFutureWatcherBase::finished, watcher, &QObject::deleteLater);
    watcher->setFuture(m_load);
}

void PreviewModel::apply(quint64 serial, const PreviewLoader::Preview& preview)
{
    // A delivery from an earlier item's load carries an older serial and is dropped.
    if (serial != m_serial)
        return;
    m_loaded = preview;
    emit loadedChanged();
}

#include "moc_PreviewModel.cpp"
