#pragma once

#include "platform/files/RealFolder.h"

#include <QByteArray>
#include <QString>

class Exclusions;

// An item about to be removed, held by its folder's descriptor: the folder of its
// checked path (RemovalGuard::check) opened without going through a link and still
// naming that path (RealFolder), then the item's real path checked once more against
// protection and the exclusions. A removal acts relative to folderFd() on name(),
// which is never followed, so a link swapped in on the way after the check leads
// nowhere.
class RemovalTarget
{
public:
    enum class State {
        Open,   // act on it
        Held,   // protected or excluded now: skipped
        Failed, // its folder could not be opened as checked: error() tells why
    };

    static RemovalTarget open(const QString& checkedPath, const Exclusions& exclusions);

    State state() const { return m_state; }
    int error() const { return m_error; }
    int folderFd() const { return m_folder.fd(); }
    QString name() const { return m_name; }
    QByteArray encodedName() const;
    // The item's real path: its folder's real path joined with its own name.
    QString path() const { return m_path; }

private:
    State m_state = State::Failed;
    int m_error = 0;
    RealFolder m_folder;
    QString m_name;
    QString m_path;
};
