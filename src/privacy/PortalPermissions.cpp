#include "privacy/PortalPermissions.h"

#include <QStringList>
#include <QStringTokenizer>

namespace PortalPermissions {

namespace {

// More rows than any desktop keeps; the rest is not read.
constexpr qsizetype maxRows = 10'000;
constexpr qsizetype fieldsRead = 4; // table, object, application, the permission

// The first `fieldsRead` tab-separated fields of a row; fewer when the row has fewer.
// The rest of the row is never split.
QList<QStringView> leadingFields(QStringView row)
{
    QList<QStringView> fields;
    qsizetype start = 0;
    while (fields.size() < fieldsRead) {
        const qsizetype tab = row.indexOf(u'\t', start);
        fields.append(row.mid(start, tab < 0 ? -1 : tab - start));
        if (tab < 0)
            break;
        start = tab + 1;
    }
    return fields;
}

} // namespace

std::optional<QList<Grant>> parse(const QString& text)
{
    QList<Grant> grants;
    qsizetype rows = 0;
    bool shaped = false;
    bool printed = false;
    for (const QStringView row : QStringTokenizer(text, u'\n', Qt::SkipEmptyParts)) {
        if (++rows > maxRows)
            break;
        printed = printed || !row.trimmed().isEmpty();
        const QList<QStringView> fields = leadingFields(row);
        shaped = shaped || fields.size() == fieldsRead;
        if (fields.size() < fieldsRead || fields[0].isEmpty() || fields[1].isEmpty() || fields[2].isEmpty())
            continue;
        const QStringView permission = fields[3].left(fields[3].indexOf(u',')); // the whole field without a comma
        if (permission.trimmed() == u"yes")
            grants.append({fields[0].toString(), fields[1].toString(), fields[2].toString()});
    }
    if (printed && !shaped)
        return std::nullopt;
    return grants;
}

} // namespace PortalPermissions
