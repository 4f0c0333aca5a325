#pragma once

#include "privacy/PrivDataKind.h"
#include "privacy/PrivFile.h"

#include <QList>

#include <numeric>

// One kind of data of one browser, over all of its profiles.
struct PrivCategory
{
    PrivDataKind kind;
    QList<PrivFile> files; // in discovery order; may be empty
    bool selected = false; // ticked for cleaning

    qint64 size() const
    {
        return std::accumulate(files.begin(), files.end(), qint64(0),
                               [](qint64 sum, const PrivFile& file) { return sum + file.size; });
    }
};
