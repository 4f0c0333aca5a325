#pragma once

#include <QByteArray>
#include <QString>

// The one way Brimstack writes a file of its own whole: the bytes go to a new file
// beside it, every write checked for its full count, then flushed to the device
// (fsync) and only then renamed over the old file, whose folder is synced too. Any
// failure, a full disk above all, removes the new file and leaves the old one as it
// was. (QSaveFile::commit() in Qt 6.4 can report success on a full disk when the data
// fit its buffer, leaving the file cut short or empty.)
namespace WholeFile {

enum class Replace {
    yes, // the old file, if any, is replaced
    no,  // a file (or link) already at the path stays, and the save fails with EEXIST
};

struct Saved
{
    int error = 0; // the errno of the first step that failed
    bool ok() const { return error == 0; }
    explicit operator bool() const { return ok(); }
    // The system's reason, "No space left on device"; empty on success.
    QString reason() const;
};

// Writes `bytes` to `path`, making its folder when missing. A new file gets `mode`
// (less the umask); a replaced one keeps its own.
Saved save(const QString& path, const QByteArray& bytes, Replace replace = Replace::yes, unsigned mode = 0644);

} // namespace WholeFile
