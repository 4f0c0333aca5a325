#include "platform/desktop/DecoderMemory.h"

#include "platform/desktop/Desktop.h"

namespace DecoderMemory {

void bound()
{
    Desktop::setOwnVariable("JPEGMEM", "256m");
}

} // namespace DecoderMemory
