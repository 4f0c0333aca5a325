#include "platform/formats/DesktopEntry.h"

#include "platform/files/BoundedRead.h"

namespace DesktopEntry {

namespace {

// The escapes of string values: \s \n \t \r \\ (an unknown one is kept as it is).
QString unescaped(const QString& value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            text.append(c);
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case u's': text.append(u' '); break;
        case u'n': text.append(u'\n'); break;
        case u't': text.append(u'\t'); break;
        case u'r': text.append(u'\r'); break;
        case u'\\': text.append(u'\\'); break;
        default: text.append(c).append(next); break;
        }
    }
    return text;
}

// The text key named `key`; nothing for another key.
std::optional<QString>* textField(Entry& entry, const QString& key)
{
    if (key == u"Exec")
        return &entry.exec;
    if (key == u"TryExec")
        return &entry.tryExec;
    if (key == u"Name")
        return &entry.name;
    if (key == u"Icon")
        return &entry.icon;
    if (key == u"X-AppImage-Version")
        return &entry.appImageVersion;
    return nullptr;
}

// "Name[de_DE]" → "de_DE"; nothing for any other key.
std::optional<QString> nameLocale(const QString& key)
{
    if (!key.startsWith(QStringLiteral("Name[")) || !key.endsWith(u']') || key.size() < 7)
        return std::nullopt;
    return key.mid(5, key.size() - 6);
}

// The locales GLib looks for, best first: each of the user's languages as
// lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER and lang (a codeset dropped).
QStringList userLocales()
{
    QString languages;
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        languages = qEnvironmentVariable(variable);
        if (!languages.isEmpty())
            break;
    }
    QStringList locales;
    for (const QString& language : languages.split(u':', Qt::SkipEmptyParts)) {
        const QString modifier = language.contains(u'@') ? u'@' + language.section(u'@', 1) : QString();
        const QString withoutModifier = language.section(u'@', 0, 0).section(u'.', 0, 0);
        const QString lang = withoutModifier.section(u'_', 0, 0);
        for (const QString& locale : {withoutModifier + modifier, withoutModifier, lang + modifier, lang}) {
            if (!locale.isEmpty() && locale != u"C" && locale != u"POSIX" && !locales.contains(locale))
                locales.append(locale);
        }
    }
    return locales;
}

// g_shell_quote: the text in single quotes, each quote in it written '\''.
QString shellQuoted(const QString& text)
{
    return u'\'' + QString(text).replace(QStringLiteral("'"), QStringLiteral("'\\''")) + u'\'';
}

// The line with its field codes put in, as the launcher puts them in before it
// splits the line: %c and %k as one shell-quoted piece, "%%" as "%", every other
// code as nothing (there are no files or URLs to hand over).
QString withFieldCodes(const QString& exec, const Fields& fields)
{
    QString line;
    line.reserve(exec.size());
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] != u'%' || i + 1 == exec.size()) {
            line.append(exec[i]);
            continue;
        }
        const QChar code = exec[++i];
        const std::optional<QString>& value = code == u'c' ? fields.name : code == u'k' ? fields.file : std::nullopt;
        if (code == u'%')
            line.append(u'%');
        else if (value)
            line.append(shellQuoted(*value));
    }
    return line;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// The line split as the launcher's shell parser (g_shell_parse_argv) splits it.
// Blanks separate words; double quotes group them, a backslash inside escaping
// " ` $ \ (and a newline, which goes); single quotes group them, keeping every
// character; outside quotes a backslash keeps the next character, and a "#" that
// begins a word makes the rest of its line a comment. A quoted empty word ("") is a word.
QStringList shellWords(const QString& line)
{
    QStringList words;
    QString word;
    bool started = false;
    auto finish = [&] {
        if (started)
            words.append(word);
        word.clear();
        started = false;
    };
    enum { bare, single, twin } quote = bare;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const QChar next = i + 1 < line.size() ? line[i + 1] : QChar();
        if (quote == single) {
            if (c == u'\'')
                quote = bare;
            else
                word.append(c);
        } else if (quote == twin) {
            if (c == u'"')
                quote = bare;
            else if (c == u'\\' && next == u'\n')
                ++i;
            else if (c == u'\\' && QStringLiteral("\"`$\\").contains(next) && !next.isNull())
                word.append(line[++i]);
            else
                word.append(c);
        } else if (isBlank(c)) {
            finish();
        } else if (c == u'#' && !started) {
            const qsizetype lineEnd = line.indexOf(u'\n', i);
            i = lineEnd < 0 ? line.size() : lineEnd - 1;
        } else if (c == u'\\') {
            if (!next.isNull() && next != u'\n') {
                word.append(next);
                started = true;
            }
            ++i;
        } else {
            started = true;
            if (c == u'\'')
                quote = single;
            else if (c == u'"')
                quote = twin;
            else
                word.append(c);
        }
    }
    finish();
    return words;
}

} // namespace

Entry parse(const QByteArray& text)
{
    Entry entry;
    bool inGroup = false;
    for (const QString& rawLine : QString::fromUtf8(text).split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inGroup = line == u"[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = unescaped(line.mid(equals + 1).trimmed());
        // A key given again replaces what it said before.
        if (std::optional<QString>* field = textField(entry, key))
            *field = value;
        else if (key == u"Hidden")
            entry.hidden = value == u"true" || value == u"1";
        else if (const std::optional<QString> locale = nameLocale(key))
            entry.localisedNames.insert(*locale, value);
    }
    return entry;
}

std::optional<Entry> read(const QString& path)
{
    const BoundedRead::Result read = BoundedRead::read(path, BoundedRead::Kind::settings);
    if (!read.ok())
        return std::nullopt;
    return parse(read.bytes);
}

QStringList splitExec(const QString& exec, const Fields& fields)
{
    return shellWords(withFieldCodes(exec, fields));
}

QStringList command(const Entry& entry, const QString& path)
{
    if (!entry.exec)
        return {};
    return splitExec(*entry.exec, {localisedName(entry), path});
}

std::optional<QString> localisedName(const Entry& entry)
{
    for (const QString& locale : userLocales()) {
        const auto found = entry.localisedNames.constFind(locale);
        if (found != entry.localisedNames.constEnd())
            return *found;
    }
    return entry.name;
}

QString programOf(const QString& exec)
{
    const QStringList arguments = splitExec(exec);
    qsizetype at = 0;
    if (arguments.value(0) == u"env" || arguments.value(0) == u"/usr/bin/env") {
        for (++at; at < arguments.size() && arguments[at].contains(u'='); ++at) {
        }
    }
    return arguments.value(at);
}

} // namespace DesktopEntry
