/*
 * Gives the version that update feeds are checked against, always as exactly three numbers.
 */
#include "platform/machine/SystemVersion.h"

#include <QStringList>

namespace SystemVersion {

QString osVersion()
{
    const QString given = qEnvironmentVariable("BRIMSTACK_OS_VERSION", QStringLiteral("14.0"));
    QStringList numbers;
    for (const QString& part : given.split(u'.'))
        numbers << QString::number(part.toUInt());
    while (numbers.size() < 3)
        numbers << QStringLiteral("0");
    return numbers.mid(0, 3).join(u'.');
}

} // namespace SystemVersion
