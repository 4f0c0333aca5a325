/*
 * Tests the header's pixel count, in 64 bits, against maxPixels, and sets libjpeg's JPEGMEM cap.
 */
#include "util/PictureLimit.h"

#include <QtGlobal>

namespace PictureLimit {

bool allows(QSize stored)
{
    return !stored.isValid() || qint64(stored.width()) * stored.height() <= maxPixels;
}

void boundDecoderMemory()
{
    qputenv("JPEGMEM", "256m");
}

} // namespace PictureLimit
