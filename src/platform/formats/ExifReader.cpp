#include "platform/formats/ExifReader.h"

#include "platform/files/FileDescriptor.h"
#include "platform/libraries/SystemLibrary.h"

#include <QFile>

#include <libexif/exif-data.h>
#include <libexif/exif-loader.h>

#include <memory>

namespace ExifReader {

namespace {

constexpr qint64 maxScannedBytes = 4 << 20;

// libexif's functions, looked up when the first photo is read rather than at start.
struct Exif
{
    decltype(&exif_loader_new) newLoader = nullptr;
    decltype(&exif_loader_unref) unrefLoader = nullptr;
    decltype(&exif_loader_write) write = nullptr;
    decltype(&exif_loader_get_buf) buffer = nullptr;
    decltype(&exif_data_new) newData = nullptr;
    decltype(&exif_data_unref) unrefData = nullptr;
    decltype(&exif_data_unset_option) unsetOption = nullptr;
    decltype(&exif_data_load_data) load = nullptr;
    decltype(&exif_data_get_byte_order) byteOrder = nullptr;
    decltype(&exif_content_get_entry) entry = nullptr;
    decltype(&exif_get_short) shortOf = nullptr;
    bool loaded = false;
};

Exif load()
{
    SystemLibrary library(BRIMSTACK_LIBEXIF);
    Exif exif;
    exif.loaded = library.resolve(exif.newLoader, "exif_loader_new")
                  && library.resolve(exif.unrefLoader, "exif_loader_unref")
                  && library.resolve(exif.write, "exif_loader_write")
                  && library.resolve(exif.buffer, "exif_loader_get_buf")
                  && library.resolve(exif.newData, "exif_data_new")
                  && library.resolve(exif.unrefData, "exif_data_unref")
                  && library.resolve(exif.unsetOption, "exif_data_unset_option")
                  && library.resolve(exif.load, "exif_data_load_data")
                  && library.resolve(exif.byteOrder, "exif_data_get_byte_order")
                  && library.resolve(exif.entry, "exif_content_get_entry")
                  && library.resolve(exif.shortOf, "exif_get_short");
    return exif;
}

// Null when libexif cannot be used: a photo then has no EXIF facts.
const Exif* exif()
{
    static const Exif loaded = load();
    return loaded.loaded ? &loaded : nullptr;
}

struct DataFree
{
    void operator()(ExifData* data) const { exif()->unrefData(data); }
};
struct LoaderFree
{
    void operator()(ExifLoader* loader) const { exif()->unrefLoader(loader); }
};

using LoaderPtr = std::unique_ptr<ExifLoader, LoaderFree>;

LoaderPtr newLoader()
{
    return LoaderPtr(exif() ? exif()->newLoader() : nullptr);
}

std::optional<QString> asciiValue(ExifContent* content, ExifTag tag)
{
    ExifEntry* entry = content ? exif()->entry(content, tag) : nullptr;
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
    ExifEntry* entry = content ? exif()->entry(content, tag) : nullptr;
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->size < 2 || !entry->data)
        return std::nullopt;
    return int(exif()->shortOf(entry->data, exif()->byteOrder(data)));
}

// Reads the block as written: by default libexif mends entries it finds out of
// order or malformed, and so would hide what the file says.
Facts factsOf(const unsigned char* bytes, unsigned int size)
{
    if (!exif() || !bytes || size == 0)
        return {};
    std::unique_ptr<ExifData, DataFree> data(exif()->newData());
    if (!data)
        return {};
    exif()->unsetOption(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif()->load(data.get(), bytes, size);
    return {asciiValue(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL),
            shortValue(data.get(), data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION)};
}

} // namespace

Facts fromFile(const QString& path)
{
    const LoaderPtr loader = newLoader();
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
            || !exif()->write(loader.get(), reinterpret_cast<unsigned char*>(chunk.data()), unsigned(chunk.size())))
            break;
    }
    const unsigned char* bytes = nullptr;
    unsigned int size = 0;
    exif()->buffer(loader.get(), &bytes, &size);
    return factsOf(bytes, size);
}

Facts fromData(const QByteArray& data)
{
    if (data.startsWith(QByteArrayView("Exif\0\0", 6)))
        return factsOf(reinterpret_cast<const unsigned char*>(data.constData()), unsigned(data.size()));
    const LoaderPtr loader = newLoader();
    if (!loader)
        return {};
    // The loader finds the block inside a JPEG as well as on its own.
    exif()->write(loader.get(), reinterpret_cast<unsigned char*>(const_cast<char*>(data.constData())),
                      unsigned(data.size()));
    const unsigned char* bytes = nullptr;
    unsigned int size = 0;
    exif()->buffer(loader.get(), &bytes, &size);
    return factsOf(bytes, size);
}

} // namespace ExifReader
