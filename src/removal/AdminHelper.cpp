/*
 * Runs as the administrator helper. main accepts only a single argument, reads the NUL-separated
 * request from standard input through readRequest, parseRequest and parse, and switches HOME and
 * XDG_DATA_HOME to the user's session. Only after that does it load the user's exclusions. It then
 * passes each item in request order to removeOne, which opens and checks the item again through
 * openChecked and then either deletes it with deleteItem or moves it with moveItem. Markers
 * printed on standard output report the outcome of each item. request() writes the same word
 * layout that parse() reads, so the two must change together.
 */
#include "removal/AdminHelper.h"

#include "platform/desktop/UserDefaults.h"
#include "platform/files/BoundedRead.h"
#include "platform/files/FileRemoval.h"
#include "platform/files/FolderEntries.h"
#include "platform/files/Mounts.h"
#include "platform/files/NoReplaceMove.h"
#include "platform/files/OwnerChange.h"
#include "platform/files/Paths.h"
#include "platform/files/RealFolder.h"
#include "platform/files/StandardPath.h"
#include "platform/processes/ProcessList.h"
#include "removal/Exclusions.h"
#include "removal/RemovalGuard.h"
#include "removal/RemovalTarget.h"
#include "util/Shell.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace AdminHelper {

namespace {

const QString kTrash = QStringLiteral("trash");
const QString kDelete = QStringLiteral("delete");

// The flush sends each marker down the pipe right away, so markers already printed still reach the
// reader if the helper stops partway.
void mark(const char* marker, int index)
{
    std::printf("%s:%d\n", marker, index);
    std::fflush(stdout);
}

// The item opened as the script builder checked it, protection and exclusions
// checked again now; nothing when anything changed since.
std::optional<RemovalTarget> openChecked(const QString& source, const Exclusions& exclusions)
{
    const RemovalGuard::Checked checked = RemovalGuard::check(source, exclusions);
    // The resolved path must equal the path the script builder sent; any difference means the
    // item's real location changed since it was checked. Mount points are refused so that a
    // deletion never crosses into another mount.
    if (checked.verdict != RemovalGuard::Verdict::Allowed || checked.path != standardizedPath(source)
        || Mounts::isOrContainsMountPoint(checked.path))
        return std::nullopt;
    RemovalTarget target = RemovalTarget::open(checked.path, exclusions);
    if (target.state() != RemovalTarget::State::Open)
        return std::nullopt;
    return target;
}

// A deletion counts when the item was there before and is gone after.
bool deleteItem(const RemovalTarget& target)
{
    const QByteArray name = target.encodedName();
    // All three steps look up the name relative to the folder descriptor that openChecked opened.
    // A name that was already absent counts as a failure, not a success.
    return FolderEntries::contains(target.folderFd(), name) && FileRemoval::removeAt(target.folderFd(), name) == 0
           && !FolderEntries::contains(target.folderFd(), name);
}

void moveItem(const RemovalTarget& target, const Item& item, const Session& session)
{
    const RealFolder files = RealFolder::open(item.filesFolder);
    const QByteArray destination = QFile::encodeName(item.destinationName);
    // A single non-empty name without '/' keeps the destination directly inside the opened files
    // folder.
    if (!files.isOpen() || destination.isEmpty() || destination.contains('/')
        || NoReplaceMove::moveAt(target.folderFd(), target.encodedName(), files.fd(), destination) != 0) {
        mark("FAIL", item.index);
        return;
    }
    // MOVED is printed before the change of owner, so a failed change still reports that the item
    // left its place; AdminPass counts such an item as removed.
    mark("MOVED", item.index);
    const bool handedOver = OwnerChange::giveTo(files.fd(), destination, session.uid, session.gid) == 0;
    mark(handedOver ? "OK" : "FAIL", item.index);
}

void removeOne(const Item& item, const Session& session, const Exclusions& exclusions)
{
    // An empty filesFolder means delete, which matches request(), where it writes the word
    // "delete".
    const std::optional<RemovalTarget> target = openChecked(item.source, exclusions);
    if (!target)
        mark("FAIL", item.index);
    else if (item.filesFolder.isEmpty())
        mark(deleteItem(*target) ? "OK" : "FAIL", item.index);
    else
        moveItem(*target, item, session);
}

std::optional<uint> idValue(const QString& text)
{
    bool ok = false;
    // Text that is not an unsigned decimal, such as an empty word, yields nothing and so rejects
    // the whole request.
    const uint value = text.toUInt(&ok);
    return ok ? std::optional<uint>(value) : std::nullopt;
}

// "--uid U --gid G --home H --settings S --data D", then per item "delete I SOURCE"
// or "trash I SOURCE FILES NAME"; each word ends in a NUL, which no path holds.
std::optional<Request> parse(const QStringList& words)
{
    // The ten fixed words are five name–value pairs in a fixed order; their values sit at the odd
    // positions 1 to 9.
    if (words.size() < 10 || words[0] != u"--uid" || words[2] != u"--gid" || words[4] != u"--home"
        || words[6] != u"--settings" || words[8] != u"--data")
        return std::nullopt;
    const std::optional<uint> uid = idValue(words[1]);
    const std::optional<uint> gid = idValue(words[3]);
    if (!uid || !gid)
        return std::nullopt;
    Request request{{UserIds::UserId(*uid), UserIds::GroupId(*gid), words[5], words[7], words[9]}, {}};
    // Example: after the header, "delete 3 /a/b" takes 3 words and "trash 4 /a/c /T/files c" takes
    // 5. A truncated tail rejects the whole request rather than returning a partial one.
    for (qsizetype at = 10; at < words.size();) {
        const bool trash = words[at] == kTrash;
        const qsizetype count = trash ? 5 : 3;
        bool ok = false;
        if ((!trash && words[at] != kDelete) || at + count > words.size())
            return std::nullopt;
        Item item{words[at + 1].toInt(&ok), words[at + 2], trash ? words[at + 3] : QString(),
                  trash ? words[at + 4] : QString()};
        // An item for the Trash with no Trash to go to would be deleted for good.
        if (!ok || (trash && (item.filesFolder.isEmpty() || item.destinationName.isEmpty())))
            return std::nullopt;
        request.items.append(item);
        at += count;
    }
    return request;
}

// The request on standard input; nothing, and why on standard error, when it
// cannot be read whole or is malformed.
std::optional<Request> readRequest()
{
    const BoundedRead::Result read = BoundedRead::readStandardInput(BoundedRead::Kind::adminRequest);
    if (!read.ok()) {
        std::fprintf(stderr, "brimstack: %s\n", qPrintable(read.message(QStringLiteral("The removal request"))));
        return std::nullopt;
    }
    return parseRequest(read.bytes);
}

// The checks read the user's home and Trash, not root's.
void enterSession(const Session& session)
{
    qputenv("HOME", QFile::encodeName(session.home));
    qputenv("XDG_DATA_HOME", QFile::encodeName(session.dataHome));
}

} // namespace

Session Session::current(UserIds::UserId uid, UserIds::GroupId gid, const QString& settingsFolder)
{
    return {uid, gid, Paths::home(), settingsFolder, Paths::dataHome()};
}

QString executable()
{
    return ProcessList::executablePath(QStringLiteral("/proc/self"));
}

QString commandLine(const QString& executablePath)
{
    return Shell::quote(executablePath) + u' ' + Shell::quote(QString::fromLatin1(kSwitch));
}

std::optional<Request> parseRequest(const QByteArray& bytes)
{
    // Without a final NUL the last word may have been cut off. Chopping that terminator keeps
    // split from adding an empty word: "a\0b\0" becomes ["a", "b"].
    if (!bytes.endsWith('\0'))
        return std::nullopt;
    QStringList words;
    for (const QByteArray& word : bytes.chopped(1).split('\0'))
        words.append(QFile::decodeName(word));
    return parse(words);
}

QByteArray request(const Session& session, const QList<Item>& items)
{
    // This order must match the positions that parse() checks.
    QStringList words{QStringLiteral("--uid"), QString::number(session.uid),
                      QStringLiteral("--gid"), QString::number(session.gid),
                      QStringLiteral("--home"), session.home,
                      QStringLiteral("--settings"), session.settingsFolder,
                      QStringLiteral("--data"), session.dataHome};
    for (const Item& item : items) {
        const bool trash = !item.filesFolder.isEmpty();
        words << (trash ? kTrash : kDelete) << QString::number(item.index) << item.source;
        if (trash)
            words << item.filesFolder << item.destinationName;
    }
    QByteArray bytes;
    for (const QString& word : words)
        bytes += QFile::encodeName(word) + '\0';
    return bytes;
}

bool isAsked(int argc, char** argv)
{
    // Only argv[1] is compared, so the switch appearing later among the arguments does not start
    // the helper.
    return argc > 1 && std::strcmp(argv[1], kSwitch) == 0;
}

int main(int argc, char** /*argv*/)
{
    // Any argument besides the switch rejects the run before standard input is read.
    const std::optional<Request> request = argc == 2 ? readRequest() : std::nullopt;
    if (!request) {
        std::fputs("brimstack: malformed removal request\n", stderr);
        return 2;
    }
    // This must come before the exclusions and checks are built, so that they read the user's home
    // and data folders.
    enterSession(request->session);
    // The user's own never-touch list, not root's.
    UserDefaults defaults(request->session.settingsFolder);
    const Exclusions exclusions(defaults);
    // Each item is tried on its own, and a failure does not stop later items.
    for (const Item& item : request->items)
        removeOne(item, request->session, exclusions);
    // Returns 0 even when items failed; only their markers tell.
    return 0;
}

} // namespace AdminHelper
