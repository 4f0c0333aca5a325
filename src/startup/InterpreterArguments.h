#pragma once

#include "startup/Interpreters.h"

#include <QString>
#include <QStringList>

// What an interpreter's command line says it runs, read with its family's grammar.
namespace InterpreterArguments {

struct Reading
{
    enum Kind {
        ownCode,     // no script and no code: the interpreter alone (options at most)
        script,      // a script given by its absolute path, `path`
        unaccounted, // code given inline, a relative script, an option the table does not know
    };
    Kind kind = ownCode;
    QString path;
};

// `args` is the whole command line, the interpreter's own name first. A script is
// the first operand, or the value of a script option (awk -f); it counts only when
// absolute ("~/" standing for the home folder) and every element before it was an
// option the grammar knows, with its value. Code options, the first operand of a
// family whose operand is code, and of a shell given -c, are unaccounted for, except
// that a shell's -c command that is one absolute path alone runs that script.
Reading read(const Interpreters::Grammar& grammar, const QStringList& args);

} // namespace InterpreterArguments
