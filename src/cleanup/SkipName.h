#pragma once

#include <QList>
#include <QString>

// An entry name a junk category never offers: the whole name, or the start of the
// names it stands for (a file whose name goes on with the machine's id, say).
struct SkipName
{
    enum class Match { exact, start };

    QString text;
    Match match = Match::exact;

    bool matches(const QString& name) const
    {
        return match == Match::exact ? name == text : name.startsWith(text);
    }

    static bool anyMatches(const QList<SkipName>& skips, const QString& name)
    {
        for (const SkipName& skip : skips) {
            if (skip.matches(name))
                return true;
        }
        return false;
    }
};
