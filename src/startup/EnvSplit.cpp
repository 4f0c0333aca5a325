/*
 * Splits env -S text in one pass, tracking the quote state, the argument being built and whether
 * it has started. Any refusal returns nothing at once.
 */
#include "startup/EnvSplit.h"

namespace EnvSplit {

namespace {

bool isBlank(QChar c)
{
    // Only these six ASCII blanks separate arguments; any other space character stays inside an
    // argument.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// The character an escape stands for, outside single quotes; nothing for one env refuses.
std::optional<QChar> escaped(QChar c)
{
    switch (c.unicode()) {
    case u'"': case u'\'': case u'\\': case u'#': case u'$': return c;
    case u'f': return QChar(u'\f');
    case u'n': return QChar(u'\n');
    case u'r': return QChar(u'\r');
    case u't': return QChar(u'\t');
    case u'v': return QChar(u'\v');
    default: return std::nullopt;
    }
}

} // namespace

std::optional<QStringList> split(const QString& text)
{
    QStringList arguments;
    QString argument;
    bool started = false;
    enum { bare, single, twin } quote = bare;
    auto finish = [&] {
        // Only a started argument is appended, so "" gives one empty argument while repeated
        // blanks give none.
        if (started)
            arguments.append(argument);
        argument.clear();
        started = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (quote == single) {
            if (c == u'\'')
                quote = bare;
            else if (c == u'\\' && (next == u'\\' || next == u'\''))
                argument.append(text[++i]);
            else
                argument.append(c);
            continue;
        }
        if (c == u'$')
            return std::nullopt; // ${NAME}, or a "$" env refuses
        if (c == u'\\') {
            if (next.isNull())
                return std::nullopt;
            ++i;
            if (next == u'_') {
                if (quote == twin)
                    argument.append(u' ');
                else
                    finish();
                continue;
            }
            if (next == u'c') {
                if (quote == twin)
                    return std::nullopt;
                // The break leaves quote bare, so the text read so far is still finished and
                // returned.
                break;
            }
            const std::optional<QChar> meant = escaped(next);
            if (!meant)
                return std::nullopt;
            argument.append(*meant);
            // An escape starts an argument even when it is the only character, so \t alone gives
            // one argument holding a tab.
            started = true;
            continue;
        }
        if (quote == twin) {
            if (c == u'"')
                quote = bare;
            else
                argument.append(c);
            continue;
        }
        if (isBlank(c)) {
            finish();
        } else if (c == u'#' && !started) {
            break;
        } else if (c == u'\'' || c == u'"') {
            quote = c == u'\'' ? single : twin;
            started = true;
        } else {
            argument.append(c);
            started = true;
        }
    }
    // An open quote refuses the text rather than returning the partial argument.
    if (quote != bare)
        return std::nullopt;
    finish();
    return arguments;
}

} // namespace EnvSplit
