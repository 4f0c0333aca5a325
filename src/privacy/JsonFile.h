#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

// The tolerant JSON reader of the privacy scans: a leading UTF-8 byte-order mark
// is dropped and a bare value (a text, a number) is accepted at the top level.
namespace JsonFile {

// The value in the file; undefined when it cannot be read or parsed.
QJsonValue read(const QString& path);
QJsonValue parse(QByteArray data);

} // namespace JsonFile
