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

bool isFieldCode(QChar c)
{
    return QStringLiteral("fFuUdDnNickvm").contains(c);
}

// One argument being read. An argument made of field codes alone is no argument;
// a quoted empty one ("") is.
struct Argument
{
    QString text;
    bool started = false; // a quote or a character other than a field code was read
};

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

} // namespace

Entry parse(const QByteArray& text)
{
    Entry entry;
    bool inGroup = false;
    bool hiddenSeen = false;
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
        if (std::optional<QString>* field = textField(entry, key); field && !*field)
            *field = value;
        else if (key == u"Hidden" && !hiddenSeen) {
            hiddenSeen = true;
            entry.hidden = value == u"true";
        }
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

QStringList splitExec(const QString& exec)
{
    QStringList arguments;
    Argument argument;
    auto finish = [&] {
        if (argument.started)
            arguments.append(argument.text);
        argument = {};
    };
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        const QChar next = i + 1 < exec.size() ? exec[i + 1] : QChar();
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else if (c == u'\\' && QStringLiteral("\"`$\\").contains(next) && !next.isNull())
                argument.text.append(exec[++i]);
            else
                argument.text.append(c);
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            finish();
        } else if (c == u'"') {
            quoted = true;
            argument.started = true;
        } else if (c == u'%' && next == u'%') {
            argument.text.append(u'%');
            argument.started = true;
            ++i;
        } else if (c == u'%' && isFieldCode(next)) {
            ++i; // dropped: there are no files or URLs to hand over
        } else {
            argument.text.append(c);
            argument.started = true;
        }
    }
    finish();
    return arguments;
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
