#pragma once

#include "platform/files/UserIds.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The administrator pass's remover. The administrator script runs the brimstack
// executable itself, as root, with this switch; the items the script builder checked
// come on its standard input (a list of any length: no argument list carries them),
// which must be a regular file. For each item it opens the item's real folder without
// going through a link, checks protection and the user's exclusions again, then
// deletes it (never following a link, never leaving its mount) or moves it into the
// user's Trash and hands it to the user without following links, and prints the
// pass's markers: MOVED:i once a moved item left its place, then OK:i or FAIL:i. No
// root rm, mv, chown or find ever walks a tree.
namespace AdminHelper {

// Only as the first argument, so that no path argument can start the helper.
inline constexpr char kSwitch[] = "--remove-as-admin";

struct Item
{
    int index = 0;
    QString source;          // the checked path: its real folder joined with its name
    QString filesFolder;     // the Trash's files folder, real path; empty to delete
    QString destinationName; // the name reserved in it
};

// What the helper needs of the user's session, since the administrator runner does
// not keep the user's environment.
struct Session
{
    UserIds::UserId uid = 0;
    UserIds::GroupId gid = 0;
    QString home;
    QString settingsFolder;
    QString dataHome;
    // The running user's session, whose settings live in `settingsFolder`.
    static Session current(UserIds::UserId uid, UserIds::GroupId gid, const QString& settingsFolder);
};

// The path of the running executable, which the script runs as the helper.
QString executable();

// The shell words that run `executable` as the helper, each quoted.
QString commandLine(const QString& executable);

// What the helper reads on its standard input: the session, then the items.
QByteArray request(const Session& session, const QList<Item>& items);

struct Request
{
    Session session;
    QList<Item> items;
};

// A request read back; nothing when it is malformed or a word is cut off.
std::optional<Request> parseRequest(const QByteArray& bytes);

// Whether the process was started as the helper.
bool isAsked(int argc, char** argv);

// The helper's whole run: 0 once every item was tried (its markers tell what became
// of it), 2 when the arguments or the request are malformed.
int main(int argc, char** argv);

} // namespace AdminHelper
