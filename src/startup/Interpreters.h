#pragma once

#include <QString>
#include <QStringList>

// The programs that run code they are given, in families that read their command
// line alike, each with the options it knows. A startup item run by one of them is
// judged by what its arguments say it runs (see InterpreterArguments).
//
// Adding an interpreter: put its program name in the `names` of the family whose
// command line it reads like, or add a family with its names and a Grammar listing
// every option it takes (what the table does not list reads as unaccounted for, so a
// Grammar need only list the options real entries use). Version suffixes
// ("python3.11", "tclsh8.6"), "-static" builds and builds named with their
// architecture ("perl5.36-x86_64-linux-gnu") need no entry of their own.
namespace Interpreters {

// How a family reads its options. Short options are letters after "-" (and after "+"
// where `plusClusters`), alone or clustered ("-lc"); words are whole elements
// ("--rcfile", tclsh's "-encoding"), those beginning "--" also as "--word=VALUE".
struct Grammar
{
    QString flagLetters;     // take no value
    QString valueLetters;    // take a value: the rest of the element, else the next element
    QString attachedLetters; // take the rest of the element, if any, as their value (perl -i.bak)
    QString digitLetters;    // take the digits that follow, if any; the cluster goes on (perl -l0e)
    QString codeLetters;     // say that code given on the command line runs
    QString codeFlagLetters; // make the first operand code to run (the shells' -c)
    QString scriptLetters;   // take the script's path as their value (awk -f FILE)
    QString moduleLetters;   // take a module's name, loaded from the system's own paths (perl -MName, ruby -r LIB)
    QStringList flagWords;
    QStringList valueWords;
    QStringList codeWords;
    QStringList scriptWords;
    bool plusClusters = false;   // the shells: "+e", "+o NAME"
    bool operandIsCode = false;  // awk: the first operand is program text, unless a script option names a file
};

struct Family
{
    QString name;      // the family's first program name
    QStringList names; // program names that belong to it
    Grammar grammar;
};

// Every family, in a fixed order.
const QList<Family>& families();

// The family of a program called `name` (a file name, not a path): the name itself,
// then the name without a "-static" or "-ARCH-linux-gnu" ending, then that without a
// version suffix of digits and dots. Nothing for any other program.
const Family* familyOf(const QString& name);

} // namespace Interpreters
