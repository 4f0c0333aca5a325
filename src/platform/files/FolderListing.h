#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The entries directly inside one folder, read through one descriptor of it: names
// as the system stores them, in the order the folder lists them, each entry looked
// at without following links. For one level shown at a time; whole trees go
// through DirWalk.
//
// Usage:
//
//     const std::optional<std::vector<FolderListing::Entry>> entries = FolderListing::read(folder);
//     if (!entries)
//         return {};                                    // no folder, or unreadable
//     for (const FolderListing::Entry& entry : *entries)
//         if (entry.kind == FolderListing::Kind::folder)
//             enter(entry.name);
namespace FolderListing {

enum class Kind : std::uint8_t {
    unreadable, // its kind could not be read
    folder,
    mountPoint, // a folder on another mount than the listed folder
    other,      // files, links, devices…
};

struct Entry
{
    QByteArray name;
    Kind kind = Kind::unreadable;
};

// The entries of `folder` ("." and ".." left out), which is reached through links
// as the user named it. Nothing when it cannot be opened or read to its end.
std::optional<std::vector<Entry>> read(const QString& folder);

} // namespace FolderListing
