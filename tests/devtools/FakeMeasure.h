#pragma once

#include "devtools/DevToolsModel.h"

#include <functional>

// A measuring service that sizes each path with `sizeOf`, one after another.
inline auto measuringEach(std::function<qint64(const QString&)> sizeOf)
{
    return [size = std::move(sizeOf)](const QStringList& paths, const std::function<void()>& measuredOne, std::stop_token) {
        QList<qint64> sizes;
        for (const QString& path : paths) {
            sizes.append(size(path));
            measuredOne();
        }
        return sizes;
    };
}
