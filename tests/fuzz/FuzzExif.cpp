#include "FuzzInput.h"

#include "photos/PhotoAnalysis.h"
#include "platform/formats/ExifReader.h"

// Any bytes, read as an EXIF block or a JPEG holding one: the capture time and the
// orientation, and the capture time read as a date.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ExifReader::Facts facts = ExifReader::fromData(fuzzBytes(data, size));
    if (facts.dateTimeOriginal)
        PhotoAnalysis::parseExifDate(*facts.dateTimeOriginal);
    return 0;
}
