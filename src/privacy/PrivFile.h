#pragma once

#include <QString>

// One existing file or folder found for a kind of browser data.
struct PrivFile
{
    QString path;
    qint64 size = 0; // on disk, measured during the scan

    QString id() const { return path; }
    friend bool operator==(const PrivFile&, const PrivFile&) = default;
};
