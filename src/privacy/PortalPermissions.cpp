#include "privacy/PortalPermissions.h"

#include <QStringList>

namespace PortalPermissions {

namespace {

// More rows than any desktop keeps; the rest is not read.
constexpr qsizetype maxRows = 10'000;

} // namespace

QList<Grant> parse(const QString& text)
{
    QList<Grant> grants;
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size() && i < maxRows; ++i) {
        const QStringList fields = lines[i].split(u'\t');
        if (fields.size() < 4 || fields[0].isEmpty() || fields[1].isEmpty() || fields[2].isEmpty())
            continue;
        if (fields[3].section(u',', 0, 0).trimmed() == u"yes")
            grants.append({fields[0], fields[1], fields[2]});
    }
    return grants;
}

} // namespace PortalPermissions
