#pragma once

#include <QString>
#include <QUuid>

// One item an application keeps outside its bundle.
struct Footprint
{
    // Where the item was found.
    enum class Kind {
        userFile,    // the user's Library folders
        systemFile,  // the system Library folders and privileged helper tools
        daemon,      // /Library/LaunchDaemons
        systemAgent, // /Library/LaunchAgents
        userAgent,   // ~/Library/LaunchAgents
    };

    // The kind's label in the footprint report ("Your Library", "Login agent", …).
    static QString label(Kind kind);
    // The kind's label on the screen, in this platform's words: "Your app data"
    // for the user's files here.
    static QString shownLabel(Kind kind);
    // Whether removing items of this kind needs the administrator password.
    static bool needsPassword(Kind kind);

    QUuid id;         // fresh at each search: valid only for the list it came with
    QString url;      // the file or folder
    qint64 size = 0;  // bytes on disk, measured when found
    Kind kind = Kind::userFile;
    bool selected = true;

    friend bool operator==(const Footprint&, const Footprint&) = default;
};
