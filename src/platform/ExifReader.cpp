#include "platform/ExifReader.h"

#include "platform/FileDescriptor.h"

#include <QFile>

#include <libexif/exif-data.h>
#include <libexif/exif-loader.h>

#include <memory>

namespace ExifReader {

namespace {

constexpr qint64 maxScannedBytes = 4 << 20;

struct DataFree
{
    void operator()(ExifData* data) const { exif_data_unref(data); }
};
struct LoaderFree
{
    void operator()(ExifLoader* loader) const { exif_loader_unref(loader); }
};

std::optional<QString> asciiValue(ExifContent* content, ExifTag tag)
{
    ExifEntry* entry = content ? exif_content_get_entry(content, tag) : nullptr;
    if (!entry || entry->format != EXIF_FORMAT_ASCII || !entry->data)
        return std::nullopt;
    QByteArray bytes(reinterpret_cast<const char*>(entry->data), qsizetype(entry->size));
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    return QString::fromLatin1(bytes);
}

std::optional<int> shortValue(ExifData* data, ExifContent* content, ExifTag tag)
{
    ExifEntry* entry = content ? exif_content_get_entry(content, tag) : nullptr;
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->size < 2 || !entry->data)
        return std::nullopt;
    return int(exif_get_short(entry->data, exif_data_get_byte_order(data)));
}

// Reads the block as written: by default libexif mends entries it finds out of
// order or malformed, and so would hide what the file says.
Facts factsOf(const unsigned char* bytes, unsigned int size)
{
    if (!bytes || size == 0)
        return {};
    std::unique_ptr<ExifData, DataFree> data(exif_data_new());
    if (!data)
        return {};
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data.get(), bytes, size);
    return {asciiValue(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL),
            shortValue(data.get(), data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION)};
}

} // namespace

Facts fromFile(const QString& path)
{
    std::unique_ptr<ExifLoader, LoaderFree> loader(exif_loader_new());
    if (!loader)
        return {};
    // Fed from a regular file opened here (the loader's own open would wait on a
    // FIFO), a chunk at a time while the loader asks for more, 4 MiB at most.
    QFile file(path);
    if (!FileDescriptor::openInto(file, FileStatus::Links::followed))
        return {};
    QByteArray chunk;
    for (qint64 fed = 0; fed < maxScannedBytes; fed += chunk.size()) {
        chunk = file.read(64 * 1024);
        if (chunk.isEmpty()
            || !exif_loader_write(loader.get(), reinterpret_cast<unsigned char*>(chunk.data()), unsigned(chunk.size())))
            break;
    }
    const unsigned char* bytes = nullptr;
    unsigned int size = 0;
    exif_loader_get_buf(loader.get(), &bytes, &size);
    return factsOf(bytes, size);
}

Facts fromData(const QByteArray& data)
{
    if (data.startsWith(QByteArrayView("Exif\0\0", 6)))
        return factsOf(reinterpret_cast<const unsigned char*>(data.constData()), unsigned(data.size()));
    std::unique_ptr<ExifLoader, LoaderFree> loader(exif_loader_new());
    if (!loader)
        return {};
    // The loader finds the block inside a JPEG as well as on its own.
    exif_loader_write(loader.get(), reinterpret_cast<unsigned char*>(const_cast<char*>(data.constData())),
                      unsigned(data.size()));
    const unsigned char* bytes = nullptr;
    unsigned int size = 0;
    exif_loader_get_buf(loader.get(), &bytes, &size);
    return factsOf(bytes, size);
}

} // namespace ExifReader
