/*
 * Parses browser INI text into sections in file order. read fetches the file through a
 * size-bounded read and returns no sections when that read fails.
 */
#include "privacy/IniFile.h"

#include "platform/files/BoundedRead.h"

namespace IniFile {

QList<Section> read(const QString& path)
{
    const BoundedRead::Result read = BoundedRead::read(path, BoundedRead::Kind::settings);
    return read.ok() ? parse(read.bytes) : QList<Section>();
}

QList<Section> parse(const QByteArray& text)
{
    QList<Section> sections;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            sections.append({line.mid(1, line.size() - 2), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Lines without "=", lines with an empty key such as "=x", and lines before the first
        // header are dropped. A repeated key is overwritten by QMap::insert.
        if (equals <= 0 || sections.isEmpty())
            continue;
        sections.last().values.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return sections;
}

} // namespace IniFile
