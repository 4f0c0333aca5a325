#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The two EXIF values photo analysis reads, as the file states them (no value
// checked or mended here).
namespace ExifReader {

struct Facts
{
    std::optional<QString> dateTimeOriginal; // the capture time text
    std::optional<int> orientation;          // the raw orientation value
};

// From a picture file (JPEG, or any file that holds an EXIF block the way JPEG
// does); nothing found gives empty facts.
Facts fromFile(const QString& path);
// From an EXIF block ("Exif\0\0" and a TIFF header, or a whole JPEG).
Facts fromData(const QByteArray& data);

} // namespace ExifReader
