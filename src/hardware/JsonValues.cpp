/*
 * Pulls typed values out of parsed JSON. Each accessor returns a value only when the key holds the
 * kind asked for, so a missing key and a wrong kind look the same to the caller.
 */
#include "hardware/JsonValues.h"

#include "util/Lenient.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace JsonValues {

std::optional<QJsonObject> rootObject(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A valid document whose top level is an array is refused as well.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QJsonObject> rootObjectFromBrace(const QString& text)
{
    // Everything before the first brace is dropped, and the rest must still parse as a single
    // object.
    const qsizetype brace = text.indexOf(u'{');
    if (brace < 0)
        return std::nullopt;
    return rootObject(text.mid(brace));
}

std::optional<QString> text(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<double> number(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<qint64> integer(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    // Only JSON numbers reach Lenient::integer, so a numeric text such as "42" gives nothing.
    if (!value.isDouble())
        return std::nullopt;
    return Lenient::integer(value.toVariant());
}

QList<QJsonObject> objects(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return {};
    QList<QJsonObject> list;
    for (const QJsonValue& item : value.toArray()) {
        // A single item that is not an object empties the whole result, rather than that item
        // being skipped.
        if (!item.isObject())
            return {};
        list.append(item.toObject());
    }
    return list;
}

QList<QJsonObject> objects(const std::optional<QJsonObject>& object, const QString& key)
{
    // Lets a caller pass rootObject's result straight in; no object gives an empty list.
    return object ? objects(*object, key) : QList<QJsonObject>();
}

} // namespace JsonValues
