#include "FuzzInput.h"

#include "platform/formats/JpegFrame.h"
#include "platform/formats/PictureLimit.h"

// Any bytes, as the start of a JPEG whose headers are read for what its decoding would
// hold, and what it would then ask of the decoding budget.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<JpegFrame::Frame> frame = JpegFrame::ofBytes(fuzzBytes(data, size));
    if (frame)
        PictureLimit::decodingBytes("jpeg", frame->size, frame->size / 8, frame);
    return 0;
}
