#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// Property lists (XML or binary) read into a QVariant tree: dictionaries become
// QVariantMap, arrays QVariantList, strings QString, integers qint64, reals double,
// booleans bool, dates QDateTime (UTC), data QByteArray.
namespace PropertyList {

enum class Format { Xml, Binary };

// The property list in `bytes`; nothing when it cannot be parsed or its arrays and
// dictionaries nest more than 256 deep.
std::optional<QVariant> parse(const QByteArray& bytes);

// The property list in the regular file at `path` (links followed); nothing when the
// file is missing, not a regular file, unreadable, larger than 4 MiB or not a
// property list.
std::optional<QVariant> read(const QString& path);

// The top-level dictionary of the file at `path`; empty when it cannot be read or
// its top level is not a dictionary.
QVariantMap readDictionary(const QString& path);

// The value for `key` in `dictionary` when it is text; a value of another type
// counts as missing.
std::optional<QString> text(const QVariantMap& dictionary, const QString& key);

// `value` written as a property list; empty for a value that has no plist form, or
// when libplist cannot be opened.
QByteArray write(const QVariant& value, Format format);

} // namespace PropertyList
