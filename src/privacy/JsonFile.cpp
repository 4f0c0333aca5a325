#include "privacy/JsonFile.h"

#include "platform/files/BoundedRead.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>

#include <algorithm>

namespace JsonFile {

QJsonValue read(const QString& path)
{
    const BoundedRead::Result read = BoundedRead::read(path, BoundedRead::Kind::browserData);
    if (!read.ok())
        return QJsonValue(QJsonValue::Undefined);
    return parse(read.bytes);
}

QJsonValue parse(QByteArray data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // An object or an array parses as it is; only a bare value at the top level (a
    // text, a number: small) is wrapped in an array, which copies it.
    const qsizetype start = std::find_if_not(data.cbegin(), data.cend(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }) - data.cbegin();
    const bool container = start < data.size() && (data[start] == '{' || data[start] == '[');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(container ? data : '[' + data + ']', &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    if (container)
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    if (!document.isArray() || document.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return document.array().first();
}

} // namespace JsonFile
