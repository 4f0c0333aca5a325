/*
 * Splits version texts into number and letter tokens and orders them. A Tokenizer receives one
 * grapheme at a time, gathers digits and letters into runs and treats everything else as a
 * separator; compareVersions then walks two token lists side by side. Numbers compare by digit
 * count first, then digit by digit, so no length overflows; letters compare by their composed code
 * points.
 */
#include "updater/VersionOrder.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

enum class CharKind { digit, letter, separator };

CharKind kindOf(QStringView grapheme)
{
    if (grapheme.isEmpty())
        return CharKind::separator;
    // Only ASCII 0 to 9 make a number; other digits are not letters either, so they split runs.
    if (grapheme.size() == 1 && grapheme[0] >= u'0' && grapheme[0] <= u'9')
        return CharKind::digit;
    // A letter with combining marks is still one letter; its first code point decides.
    char32_t first = grapheme[0].unicode();
    // A character beyond the basic plane arrives as a surrogate pair, joined here so isLetter sees
    // the real code point.
    if (grapheme[0].isHighSurrogate() && grapheme.size() > 1 && grapheme[1].isLowSurrogate())
        first = QChar::surrogateToUcs4(grapheme[0], grapheme[1]);
    return QChar::isLetter(first) ? CharKind::letter : CharKind::separator;
}

class Tokenizer
{
public:
    void add(QStringView grapheme)
    {
        const CharKind kind = kindOf(grapheme);
        if (kind == CharKind::separator) {
            flush();
            return;
        }
        // A change between digit and letter closes the run: "0b12" gives 0, b, 12.
        if (kind != m_kind)
            flush();
        m_kind = kind;
        m_buffer += grapheme;
    }

    QList<VersionToken> finish()
    {
        flush();
        return std::move(m_tokens);
    }

private:
    void flush()
    {
        if (!m_buffer.isEmpty()) {
            if (m_kind == CharKind::digit) {
                // Leading zeros are stripped so that length stands for size: "007" becomes "7",
                // and "000" becomes "0".
                const qsizetype zeros = std::find_if(m_buffer.cbegin(), m_buffer.cend(),
                                                     [](QChar c) { return c != u'0'; })
                                        - m_buffer.cbegin();
                const QString digits = m_buffer.mid(zeros);
                m_tokens.append({VersionToken::Kind::num, digits.isEmpty() ? QStringLiteral("0") : digits});
            } else {
                // Lowercased so "B" and "b" are the same token.
                m_tokens.append({VersionToken::Kind::str, m_buffer.toLower()});
            }
        }
        m_buffer.clear();
        // Resetting the kind makes the next grapheme always start a fresh run.
        m_kind = CharKind::separator;
    }

    QString m_buffer;
    CharKind m_kind = CharKind::separator;
    QList<VersionToken> m_tokens;
};

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Plain text order: by Unicode scalar values of the composed texts.
std::strong_ordering compareTexts(const QString& a, const QString& b)
{
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare_three_way(left.begin(), left.end(), right.begin(), right.end());
}

std::strong_ordering compareTokens(const VersionToken& a, const VersionToken& b)
{
    using Kind = VersionToken::Kind;
    if (a.kind != b.kind)
        return a.kind == Kind::str ? std::strong_ordering::less : std::strong_ordering::greater;
    if (a.kind == Kind::num && a.text.size() != b.text.size())
        return a.text.size() <=> b.text.size();
    // Equal-length digit runs order correctly as plain text, so "12" comes before "19".
    return a.kind == Kind::num ? QString::compare(a.text, b.text) <=> 0 : compareTexts(a.text, b.text);
}

} // namespace

QList<VersionToken> versionTokens(QStringView version)
{
    Tokenizer tokenizer;
    // In ASCII text each code unit is one grapheme, so the boundary finder is skipped.
    if (isAscii(version)) { // every character is a grapheme of its own
        for (qsizetype i = 0; i < version.size(); ++i)
            tokenizer.add(version.mid(i, 1));
        return tokenizer.finish();
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, version.data(), version.size());
    qsizetype start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end > 0; end = graphemes.toNextBoundary()) {
        tokenizer.add(version.mid(start, end - start));
        start = end;
    }
    return tokenizer.finish();
}

std::optional<QList<VersionToken>> boundedVersionTokens(QStringView version)
{
    // The length is checked in UTF-16 code units before any splitting, so an oversized text is
    // refused at no cost.
    if (version.size() > maxVersionLength)
        return std::nullopt;
    return versionTokens(version);
}

std::strong_ordering compareVersions(QStringView a, QStringView b)
{
    return compareVersions(versionTokens(a), versionTokens(b));
}

std::strong_ordering compareVersions(const QList<VersionToken>& left, const QList<VersionToken>& right)
{
    using Kind = VersionToken::Kind;
    // Traces: "1.0" against "1.0.0" runs out on the left where the right has a number, so less;
    // "1.0b1" against "1.0" has left b where the right ran out, so less.
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        // A missing token: older than a further number, newer than a letter suffix.
        if (i >= left.size())
            return right[i].kind == Kind::str ? std::strong_ordering::greater : std::strong_ordering::less;
        if (i >= right.size())
            return left[i].kind == Kind::num ? std::strong_ordering::greater : std::strong_ordering::less;
        const std::strong_ordering order = compareTokens(left[i], right[i]);
        if (order != std::strong_ordering::equal)
            return order;
    }
    return std::strong_ordering::equal;
}
