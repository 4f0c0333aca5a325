#include "removal/PreviewModel.h"

#include <QtConcurrent/QtConcurrentRun>

PreviewModel::PreviewModel(QObject* parent)
    : QObject(parent)
    , m_loader(&PreviewModel::loadInPool)
{
}

QFuture<PreviewLoader::Preview> PreviewModel::loadInPool(const PlanItem& item, const QSize& thumbnailBox)
{
    return QtConcurrent::run(&PreviewLoader::load, item.path(), thumbnailBox);
}

void PreviewModel::setItem(const std::optional<PlanItem>& item)
{
    const bool sameItem = item && m_item && item->id == m_item->id;
    const bool wasEmpty = !item && !m_item;
    m_item = item;
    if (!sameItem && !wasEmpty) {
        ++m_serial; // whatever is still loading belongs to another item now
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
    m_loader(*m_item, m_thumbnailBox).then(this, [this, serial](QFuture<PreviewLoader::Preview> done) {
        if (serial != m_serial || done.resultCount() == 0)
            return;
        m_loaded = done.result();
        emit loadedChanged();
    });
}
