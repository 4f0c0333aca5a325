#pragma once

#include <QList>
#include <QMap>
#include <QString>

// A plain INI file as browsers write it: "[Section]" headers and "key=value"
// lines, values taken as written (no quoting, escapes or lists).
namespace IniFile {

struct Section
{
    QString name;
    QMap<QString, QString> values; // of a key given twice the last counts
};

// The sections in file order; none when the file cannot be read.
QList<Section> read(const QString& path);
QList<Section> parse(const QByteArray& text);

} // namespace IniFile
