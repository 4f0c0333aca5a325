#pragma once

#include <QString>
#include <QStringList>

// The words a POSIX shell script runs as commands: the first word of every simple
// command, in command substitutions too, after variable assignments and
// redirections. Quotes are undone as the shell undoes them. Enough of the shell for
// the scripts this program writes; a test that reads one asks what would run as root.
inline QStringList commandWords(const QString& script)
{
    QStringList commands;
    QString word;
    bool inWord = false;
    bool expectCommand = true;
    bool redirectTarget = false;
    bool doubleQuoted = false;
    QList<bool> quotedAround; // per open command substitution: whether it sits in double quotes
    const auto endWord = [&] {
        if (!inWord)
            return;
        const bool assignment = expectCommand && word.contains(u'=') && !word.startsWith(u'=');
        if (redirectTarget)
            redirectTarget = false;
        else if (expectCommand && !assignment && word != u"!") {
            commands.append(word);
            expectCommand = false;
        }
        word.clear();
        inWord = false;
    };
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (c == u'$' && i + 1 < script.size() && script[i + 1] == u'(') {
            // A command substitution: its first word is a command of its own.
            ++i;
            quotedAround.append(doubleQuoted);
            doubleQuoted = false;
            endWord();
            expectCommand = true;
            continue;
        }
        if (doubleQuoted) {
            if (c == u'"')
                doubleQuoted = false;
            else if (c == u'\\' && i + 1 < script.size())
                word.append(script[++i]);
            else
                word.append(c);
            continue;
        }
        if (c == u'\'') {
            const qsizetype end = script.indexOf(u'\'', i + 1);
            word.append(script.mid(i + 1, (end < 0 ? script.size() : end) - i - 1));
            inWord = true;
            i = end < 0 ? script.size() : end;
        } else if (c == u'"') {
            doubleQuoted = true;
            inWord = true;
        } else if (c == u'\\' && i + 1 < script.size()) {
            word.append(script[++i]);
            inWord = true;
        } else if (c == u' ' || c == u'\t') {
            endWord();
        } else if (c == u')' && !quotedAround.isEmpty()) {
            endWord();
            doubleQuoted = quotedAround.takeLast();
            inWord = doubleQuoted;
            expectCommand = false;
        } else if (c == u'\n' || c == u';' || c == u'&' || c == u'|' || c == u'(' || c == u')') {
            endWord();
            expectCommand = true;
        } else if (c == u'<' || c == u'>') {
            // "2>" and "<" name no command; "&1" after ">&" is no word of one either.
            if (inWord && !word.isEmpty() && word.front().isDigit()) {
                word.clear();
                inWord = false;
            }
            endWord();
            if (i + 1 < script.size() && script[i + 1] == u'&')
                ++i;
            redirectTarget = true;
        } else {
            word.append(c);
            inWord = true;
        }
    }
    endWord();
    return commands;
}
