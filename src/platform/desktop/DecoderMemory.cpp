/*
 * Sets JPEGMEM to 256m and fixes the C library's mmap threshold at 4 MB.
 */
#include "platform/desktop/DecoderMemory.h"

#include "platform/desktop/Desktop.h"

#include <malloc.h>

namespace DecoderMemory {

void bound()
{
    Desktop::setOwnVariable("JPEGMEM", "256m");
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
}

} // namespace DecoderMemory
