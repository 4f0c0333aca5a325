#include "removal/PreviewModel.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QThreadPool& previewPool();

struct PreviewPool : QThreadPool
{
    PreviewPool()
    {
        setMaxThreadCount(PreviewModel::poolThreads);
        // A load still running when the application goes away is waited for
        // while the image readers it uses still exist, as the global pool is.
        qAddPostRoutine([] { previewPool().waitForDone(); });
    }
};

QThreadPool& previewPool()
{
    static PreviewPool pool;
    return pool;
}

} // namespace

PreviewModel::PreviewModel(QObject* parent)
    : QObject(parent)
    , m_loader(&PreviewModel::loadInPool)
{
}

PreviewModel::~PreviewModel()
{
    m_load.cancel();
}

QFuture<PreviewLoader::Preview> PreviewModel::loadInPool(const PlanItem& item, const QSize& thumbnailBox)
{
    return QtConcurrent::run(&previewPool(), &PreviewLoader::load, item.path(), thumbnailBox);
}

void PreviewModel::setItem(const std::optional<PlanItem>& item)
{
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
    if (serial != m_serial)
        return;
    m_loaded = preview;
    emit loadedChanged();
}

#include "moc_PreviewModel.cpp"
