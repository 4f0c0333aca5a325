#include "platform/AppImageFile.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Any bytes, read as the squashfs payload of a type-2 AppImage, as the Uninstaller
// reads it: the root folder, the desktop entry, the icon and the links to it. The
// reader must give facts or nothing, never crash, loop, read outside the buffer or
// allocate without bound.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (const std::optional<AppImageFile::Payload> payload = AppImageFile::squashPayload(buffer, 0)) {
        AppImageFile::factsOf(*payload, QStringLiteral("fallback"));
        payload->readFile(QStringLiteral("usr/share/metainfo/../../../.DirIcon"), 1 << 20);
    }
    return 0;
}
