#pragma once

#include <QIODevice>

// What libpng would hold for a PNG's chunks, checked before it reads one. Qt reads
// every PNG through libpng, which
//
// - allocates a chunk at the length its header claims before reading it: a file of
//   593 bytes claiming a text chunk of 1.7 GB took that much, and seconds;
// - inflates each compressed text up to 8 MB, for up to a thousand of them, and
//   holds them all while the picture is read: a file of 150 KB held gigabytes.
//
// A PNG is read only when each chunk but the image data fits in what the file holds
// after its header, and all its text (its chunks' bytes, then what the compressed
// ones inflate to) stays within maxTextBytes, far above the metadata real pictures
// carry. The image data is streamed by libpng, never held whole, and a file cut
// short in it is left to the decoder as before.
//
//     QFile file(path);
//     if (!FileDescriptor::openInto(file, FileStatus::Links::followed) || !PngChunks::withinBounds(file))
//         return {};
//     QImageReader reader(&file);
namespace PngChunks {

inline constexpr qint64 maxTextBytes = 16 * 1024 * 1024;

// Whether the PNG on `device`, from its position, keeps within those bounds; true for
// what is no PNG (the decoders' own checks apply to it). The device must be able to
// seek: one that cannot counts as out of bounds. Its position is kept.
bool withinBounds(QIODevice& device);

} // namespace PngChunks
