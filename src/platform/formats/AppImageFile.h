#pragma once

#include <QByteArray>
#include <QImage>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// An AppImage read as a file, never run, mounted or extracted: its type from its
// header, and its name, identifier, version and icon from the desktop entry and the
// icon inside its payload. Type 2 payloads (squashfs) are read by our own bounded
// reader; type 1 payloads (ISO 9660) through libappimage, loaded only when one is met
// (AppImageType1), with the same bounds applied from outside and without following
// links. Blocking; any thread.
namespace AppImageFile {

struct Facts
{
    int type = 0;       // 1 or 2
    QString name;       // the embedded entry's Name; the file's name without ".AppImage" when unreadable
    QString identifier; // the embedded desktop file's name without ".desktop"; empty when unreadable
    QString version;    // X-AppImage-Version; empty when none
    QImage icon;        // .DirIcon, else the icon the entry names, at most 128 pixels a side; null when none
    QString program;    // the file name of the program the entry's Exec runs; empty when none
};

// What a payload offers a reader: the names in its root folder and the content of one
// file (links followed inside the payload), no larger than a given size.
struct Payload
{
    std::function<std::optional<QStringList>()> rootNames;
    std::function<std::optional<QByteArray>(const QString& path, qint64 maxBytes)> readFile;
};

// 1 or 2 for a regular file (links not followed) that starts with the ELF magic and
// carries the AppImage magic ("AI" and the type) at byte 8; 0 otherwise.
int typeOf(const QString& path);

// The AppImage at `path`; nothing when the file is no AppImage. An image whose
// payload cannot be read keeps the name of its file and no identifier.
std::optional<Facts> read(const QString& path);

// `read`, except for Brimstack's own image ($APPIMAGE, or its identifier): nothing.
std::optional<Facts> readOther(const QString& path);

// The facts a payload gives, on top of `fallbackName` (used when it holds no
// readable entry with a name).
Facts factsOf(const Payload& payload, const QString& fallbackName);

// The type-2 payload in `device` at `offset`; nothing when it is no squashfs this
// reader can read. The device must outlive the payload's use.
std::optional<Payload> squashPayload(QIODevice& device, qint64 offset);

// The id desktop integration gives the file in the names it writes
// ("appimagekit_ID-NAME.desktop", "appimagekit_ID_ICON.png"); empty when unknown.
QString integrationId(const QString& path);

} // namespace AppImageFile
