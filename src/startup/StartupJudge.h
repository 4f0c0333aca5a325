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
// Program file names that run a script given as an argument, or code given inline.
const QSet<QString>& interpreters();

// The first rule that applies: adware name, no program, missing program,
// interpreter script, code signature.
StartupItem::Verdict judge(const QString& label, const std::optional<QString>& program,
                           const std::optional<QStringList>& args, bool managed,
                           const CodeSignature::Provider& signatures);
// The verdict of the code signature of the file at `path`.
StartupItem::Verdict signature(const QString& path, const CodeSignature::Provider& signatures);
// A program as it is started: "~/" stands for the home folder, and a bare name is
// looked up on the fixed search path (never in the working folder). Anything else
// stays as written.
QString programPath(const QString& program);

} // namespace StartupJudge
