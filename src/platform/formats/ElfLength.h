#pragma once

#include <QIODevice>

#include <optional>

// Where the ELF part at the start of a file ends, as an AppImage's runtime finds its
// payload: the end of the section header table or of the section its last header
// describes, whichever lies later. Reads the ELF header and that one section header
// (32- or 64-bit, either byte order) from a random-access device; nothing when the
// header is no ELF header, a field is out of range, or the end lies past the device.
namespace ElfLength {

std::optional<qint64> of(QIODevice& device);

} // namespace ElfLength
