#include "FuzzInput.h"

#include "platform/formats/JpegFrame.h"
#include "platform/formats/PictureLimit.h"

#include <algorithm>
#include <cstring>

// Any bytes, as the start of a JPEG whose headers are read for what its decoding would
// hold, and what it would then ask of the decoding budget, and as a JPEG whose scans
// are counted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const std::optional<JpegFrame::Frame> frame = JpegFrame::ofBytes(bytes);
    if (frame)
        PictureLimit::decodingBytes("jpeg", frame->size, frame->size / 8, frame);
    JpegFrame::scanCount(
        [&bytes](char* into, qint64 count, qint64 offset) -> qint64 {
            const qint64 got = std::clamp<qint64>(bytes.size() - offset, 0, count);
            std::memcpy(into, bytes.constData() + offset, std::size_t(got));
            return got;
        },
        bytes.size(), 100);
    return 0;
}
