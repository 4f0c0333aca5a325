#pragma once

#include <QString>

// The text of Homebrew upgrades, capped: once it holds more than 200,000
// characters (user-perceived ones, grapheme clusters) it keeps its last 150,000.
// The count runs along with the appends instead of being taken anew each time, and
// counts the join exactly: a text that begins with a combining mark, the second
// half of a flag or the rest of an emoji sequence joins the last character.
class UpgradeLog
{
public:
    static constexpr qsizetype cap = 200'000;
    static constexpr qsizetype kept = 150'000;

    // Whether the cap cut the log (its start changed, not only its end).
    bool append(const QString& text);
    void clear();

    const QString& text() const { return m_text; }
    qsizetype characters() const { return m_characters; }

    // The grapheme clusters of `text`, counted afresh.
    static qsizetype countCharacters(const QString& text);

private:
    void keepLast(qsizetype count);

    QString m_text;
    qsizetype m_characters = 0;
    QString m_lastCharacter; // the cluster the next append may join
};
