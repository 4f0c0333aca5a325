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
    // Firefox's history only: a profile's places.sqlite is offered while its
    // bookmarkbackups folder holds no backup, so clearing it loses every bookmark.
    bool bookmarksUnbacked = false;

    // The explanation the card and the review show for this category.
    QString note(PrivBrowser browser) const
    {
        return bookmarksUnbacked ? PrivDataKind::unbackedBookmarksNote() : kind.note(browser);
    }

    qint64 size() const
    {
        return std::accumulate(files.begin(), files.end(), qint64(0),
                               [](qint64 sum, const PrivFile& file) { return sum + file.size; });
    }
};
