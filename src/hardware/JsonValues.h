#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Reading the JSON the system tools print, where a value counts only when it has
// the expected kind.
namespace JsonValues {

// The top-level object of `text`; nothing when it does not parse or is no object.
std::optional<QJsonObject> rootObject(const QString& text);
// The same for the text from the first "{" on (tools may print warnings first).
std::optional<QJsonObject> rootObjectFromBrace(const QString& text);

// The value under `key` when it is a text.
std::optional<QString> text(const QJsonObject& object, const QString& key);
// The value under `key` when it is a number.
std::optional<double> number(const QJsonObject& object, const QString& key);
// The value under `key` when it is a number that is a whole 64-bit integer
// (fractions cut toward zero).
std::optional<qint64> integer(const QJsonObject& object, const QString& key);
// The value under `key` when it is an array holding only objects; empty otherwise.
QList<QJsonObject> objects(const QJsonObject& object, const QString& key);
QList<QJsonObject> objects(const std::optional<QJsonObject>& object, const QString& key);

} // namespace JsonValues
