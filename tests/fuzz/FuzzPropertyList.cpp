#include "platform/formats/PlistDepth.h"
#include "platform/formats/PropertyList.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Any bytes, read as a property list: the reader must give a value or nothing, never
// crash, abort, read outside the buffer or recurse without bound.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    PlistDepth::withinLimit(bytes, 256);
    if (const std::optional<QVariant> value = PropertyList::parse(bytes))
        PropertyList::write(*value, PropertyList::Format::Binary);
    return 0;
}
