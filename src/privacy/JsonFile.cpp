#include "privacy/JsonFile.h"

#include "platform/FileDescriptor.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace JsonFile {

QJsonValue read(const QString& path)
{
    QFile file(path);
    if (!FileDescriptor::openInto(file, FileStatus::Links::followed))
        return QJsonValue(QJsonValue::Undefined);
    return parse(file.readAll());
}

QJsonValue parse(QByteArray data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Wrapped in an array, a bare value at the top level parses like any other.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + data + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return document.array().first();
}

} // namespace JsonFile
