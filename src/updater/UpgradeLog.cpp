#include "updater/UpgradeLog.h"

#include <QTextBoundaryFinder>

qsizetype UpgradeLog::countCharacters(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

bool UpgradeLog::append(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Clusters are told apart by what lies within the last one, so the last one
    // with the new text gives the new clusters: one fewer when it is joined.
    const QString joined = m_lastCharacter + text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, joined);
    qsizetype clusters = 0;
    qsizetype lastStart = 0;
    for (qsizetype start = 0, end; (end = finder.toNextBoundary()) > 0; start = end) {
        ++clusters;
        lastStart = start;
    }
    m_characters += clusters - (m_lastCharacter.isEmpty() ? 0 : 1);
    m_lastCharacter = joined.mid(lastStart);
    m_text += text;
    if (m_characters <= cap)
        return false;
    keepLast(kept);
    return true;
}

void UpgradeLog::clear()
{
    m_text.clear();
    m_characters = 0;
    m_lastCharacter.clear();
}

void UpgradeLog::keepLast(qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_text);
    finder.toEnd();
    for (qsizetype i = 0; i < count && finder.toPreviousBoundary() > 0;)
        ++i;
    m_text.remove(0, finder.position());
    m_characters = count;
}
