#pragma once

#include "platform/formats/CodeSignature.h"
#include "startup/StartupItem.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// How a startup item is judged: the rules its verdict comes from.
namespace StartupJudge {

// Adware family names, lower case, in the order they are tested.
const QStringList& adwareHints();
// The nine program file names of the startup table that run a script given as an
// argument, or code given inline; the interpreters recognised are these and their
// families (see Interpreters).
const QSet<QString>& interpreters();

// Whose command line an item is: a user's is judged by every rule; a package's own
// entry, unchanged since it was installed, is vouched for whole by the package of
// the program it runs (its name, presence and signature still checked).
enum class Line { user, package };

// The first rule that applies: adware name, no program, missing program,
// what a launch wrapper or an interpreter runs, code signature.
StartupItem::Verdict judge(const QString& label, const std::optional<QString>& program,
                           const std::optional<QStringList>& args, bool managed,
                           const CodeSignature::Provider& signatures, Line line = Line::user);
// The verdict of the code signature of the file at `path`.
StartupItem::Verdict signature(const QString& path, const CodeSignature::Provider& signatures);
// A program as it is started: "~/" stands for the home folder, and a bare name is
// looked up on the fixed search path (never in the working folder). Anything else
// stays as written.
QString programPath(const QString& program);

} // namespace StartupJudge
