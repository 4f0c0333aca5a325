#pragma once

#include <QIODevice>
#include <QSize>

#include <optional>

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
// Qt tells a picture's format by its content, whatever its name, and its icon reader
// hands each PNG an ICO or CUR file holds to libpng: 22 bytes in front of the file
// above took the same 1.7 GB, named .ico, .png or .jpg. An icon is read only when
// every entry its directory lists lies inside the file and its PNGs, together, keep
// within the same bounds.
//
// A file is read by position, around its chunk headers and compressed texts (through
// QFile's buffer, every seek refilled it, reading nearly all of a large picture). A
// walk stops at IEND, at the end of the file, past maxChunks chunks (out of bounds),
// and, for a reader that takes only a PNG's header and text, at its image data, having
// read a few kilobytes.
//
//     QFile file(path);
//     if (!FileDescriptor::openInto(file, FileStatus::Links::followed) || !PngChunks::withinBounds(file))
//         return {};
//     QImageReader reader(&file);
namespace PngChunks {

inline constexpr qint64 maxTextBytes = 16 * 1024 * 1024;
// As many chunks of the 8 KB libpng writes hold 800 MB of image data, far more than
// Qt decodes for one picture (it refuses to allocate over 128 MB).
inline constexpr int maxChunks = 100'000;

// What the reader given the device takes of the picture.
enum class Reading {
    picture,       // its pixels: libpng reads every chunk up to IEND
    headerAndText, // only a PNG's size and text (QImageReader told the format is "png"):
                   // libpng reads the chunks before the image data
};

// What the check found of a file within bounds.
struct Checked
{
    // For an ICO or CUR file, the largest picture among its entries, at the size Qt's
    // icon reader decodes it: a PNG's own size, whatever the directory says (an entry
    // saying 16 × 16 may hold 5,000 × 5,000 pixels); invalid for any other file, or
    // an icon with no entry the reader decodes.
    QSize iconPicture;
    // The size the PNG's header gives, or the icon's picture as above; invalid for any
    // other file.
    QSize picture;
    // For an ICO or CUR file, the bytes of its largest entry, which Qt's icon reader
    // holds whole as it decodes it; 0 for any other file.
    qint64 iconEntryBytes = 0;
    // What the PNG's header says of how Qt decodes it; for an icon, whether any PNG
    // among its entries says so. Stored at 16 bits a sample: decoded at 8 bytes a
    // pixel (grey at 2).
    bool deep = false;
    // Interlaced.
    bool interlaced = false;
    // Grey or a palette: decoded at a byte a pixel or less (grey of 16 bits at 2),
    // whole, as Qt reads scaled, row by row, only what it gives at 4 bytes a pixel.
    bool narrow = false;
    // An alpha channel, or a transparent colour (tRNS).
    bool alpha = false;

    // The size the decoder decodes the picture at, its reader saying `header`: the
    // icon's picture for an icon, else `header`.
    QSize decodedSize(QSize header) const;
};

// What the PNG or icon on `device`, from its position, is found to be when it keeps
// within those bounds; nothing when it does not. What is neither is within them (the
// decoders' own checks apply to it). The device must be able to seek: one that cannot
// counts as out of bounds. Its position is kept.
std::optional<Checked> check(QIODevice& device, Reading reading = Reading::picture);

// Whether `head`, a file's first 22 bytes or more, starts an ICO or CUR file as Qt's
// icon reader tells one.
bool isIcon(const QByteArray& head);

// Whether check() finds the file within bounds.
bool withinBounds(QIODevice& device, Reading reading = Reading::picture);

} // namespace PngChunks
