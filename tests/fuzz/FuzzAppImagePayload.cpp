#include "platform/formats/AppImageFile.h"
#include "platform/formats/ElfLength.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Any bytes, read as a type-2 AppImage is read: the end of its ELF part, where its
// payload begins, and the bytes as that squashfs payload, as the Uninstaller reads it:
// the root folder, the desktop entry, the icon and the links to it. The readers must
// give a length, facts or nothing, never crash, loop, read outside the buffer or
// allocate without bound.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (const std::optional<qint64> end = ElfLength::of(buffer); end && (*end < 0 || *end > bytes.size()))
        __builtin_trap();
    if (const std::optional<AppImageFile::Payload> payload = AppImageFile::squashPayload(buffer, 0)) {
        AppImageFile::factsOf(*payload, QStringLiteral("fallback"));
        payload->readFile(QStringLiteral("usr/share/metainfo/../../../.DirIcon"), 1 << 20);
    }
    return 0;
}
