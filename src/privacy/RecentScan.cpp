/*
 * Finds the shared recent-item lists: the list files in the shared-file-list folder whose names
 * match a known pattern, the per-app lists in its subfolder, and the desktop's recently-used list.
 * Each one becomes a ticked PrivListFile with its size on disk and a label. Excluded paths and
 * files whose folder does not resolve inside the home folder are then dropped, and the rest are
 * sorted by label. A folder that exists but cannot be read marks the result unreadable.
 */
#include "privacy/RecentScan.h"

#include "platform/files/DirWalk.h"
#include "platform/files/FS.h"
#include "platform/files/RealPath.h"
#include "platform/places/BrowserPlaces.h"
#include "privacy/PrivBrowser.h"
#include "removal/Exclusions.h"

#include <QFileInfo>

#include <algorithm>

namespace RecentScan {

namespace {

bool isListFile(const QString& name)
{
    // Only the text after the last dot counts: "x.sfl3" matches, and so does "a.b.sfl2", but
    // "x.sfl" does not.
    const QString suffix = QFileInfo(name).suffix();
    return suffix == QLatin1String("sfl2") || suffix == QLatin1String("sfl3");
}

std::optional<QString> labelFor(const QString& name)
{
    // The first pattern found anywhere in the name wins, in table order; a name that matches no
    // pattern gets no label and is skipped by scan.
    static const char* const patterns[][2] = {
        {"RecentDocuments", "Recent documents"},
        {"RecentApplications", "Recent applications"},
        {"RecentServers", "Recent servers"},
        {"RecentHosts", "Recent network hosts"},
    };
    for (const auto& pattern : patterns) {
        if (name.contains(QLatin1String(pattern[0])))
            return QString::fromUtf8(pattern[1]);
    }
    return std::nullopt;
}

PrivListFile listFile(const QString& path, const QString& label)
{
    PrivListFile file;
    file.path = path;
    // The size is the bytes the file takes on disk.
    file.size = DirWalk::allocatedSize(path);
    file.label = label;
    file.selected = true;
    return file;
}

// The per-app lists are named by the app's identifier.
QString appName(const QString& bundleID)
{
    // The application entry's base name, with ".app" removed, is the shown name; with no entry the
    // identifier stands as it is.
    if (const std::optional<QString> entry = BrowserPlaces::applicationEntry(bundleID)) {
        QString name = QFileInfo(*entry).completeBaseName();
        return name.remove(QStringLiteral(".app"));
    }
    return bundleID;
}

void addPerAppLists(const QString& base, QList<PrivListFile>& files)
{
    const QString folder = base + QStringLiteral("/com.apple.LSSharedFileList.ApplicationRecentDocuments");
    // The list's base name is taken as the app's identifier: "com.example.editor.sfl3" gives
    // "com.example.editor".
    for (const QString& name : FS::childNames(folder)) {
        if (isListFile(name)) {
            files.append(listFile(folder + u'/' + name,
                                  QStringLiteral("Recent documents in ") + appName(QFileInfo(name).completeBaseName())));
        }
    }
}

} // namespace

QString folderText()
{
    return QStringLiteral("~/Library/Application Support/com.apple.sharedfilelist");
}

Result scan(const Exclusions& exclusions)
{
    Result result;
    // The folder text as shown is turned into a real path by resolvedPlace.
    const QString base = resolvedPlace(folderText());
    if (const std::optional<QStringList> entries = FS::readableChildNames(base)) {
        for (const QString& name : *entries) {
            const std::optional<QString> label = labelFor(name);
            // A file needs both a list suffix and a known label; a list file with an unknown name
            // is left out.
            if (isListFile(name) && label)
                result.files.append(listFile(base + u'/' + name, *label));
        }
        // The per-app lists are looked for only when the main folder could be read.
        addPerAppLists(base, result.files);
    } else {
        // A missing folder is not an error: readable turns false only when the folder exists but
        // its children cannot be read.
        result.readable = !FS::exists(base);
    }
    const QString xbel = BrowserPlaces::recentlyUsedList();
    // The desktop list is added whether or not the shared folder could be read.
    if (QFileInfo(xbel).isFile())
        result.files.append(listFile(xbel, QStringLiteral("Recent documents")));
    // A list reached through a folder linked out of the home folder is not the user's.
    result.files.removeIf([&exclusions](const PrivListFile& file) {
        // The home check is made on the file's parent folder.
        return exclusions.isExcluded(file.path) || !RealPath::isInsideHome(QFileInfo(file.path).path());
    });
    // A stable sort keeps the order of discovery among equal labels, so two "Recent documents"
    // entries stay in the order they were found.
    std::stable_sort(result.files.begin(), result.files.end(),
                     [](const PrivListFile& a, const PrivListFile& b) { return a.label < b.label; });
    return result;
}

} // namespace RecentScan
