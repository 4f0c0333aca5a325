#pragma once

#include <QByteArray>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

// What a JPEG's headers say its decoding will hold, read before any of it is
// decoded. A file of a few kilobytes can claim 9,000 × 8,000 pixels; read line by
// line, it costs the decoder a few rows, but when the decoder must keep every
// coefficient of the picture until its last scan (a progressive file, or one whose
// first scan holds only some of its components) it holds two bytes for each of 64
// coefficients of every 8 × 8 block, whatever size it is asked to decode to.
//
// The markers are walked from the start of the file to its first scan, by their
// lengths, reading only their headers and those of the frame and the scan: at most
// maxSegments segments, within the first maxHeaderBytes. A camera's photo may carry
// megabytes before its frame, in segments of at most 64 KB each (EXIF with maker
// notes, ICC profiles and XMP split over many, previews): the bounds hold 16 MB of
// them whole. Any thread.
namespace JpegFrame {

inline constexpr qint64 maxHeaderBytes = qint64(16) << 20;
inline constexpr int maxSegments = int(maxHeaderBytes / 0x10000) + 256;

struct Component
{
    int horizontal = 1; // sampling factors, 1 to 4
    int vertical = 1;
};

struct Frame
{
    QSize size;
    std::vector<Component> components;
    // Every coefficient is held until the end: progressive, or the first scan holds
    // fewer components than the frame, or no scan was found within the bounds.
    bool wholeCoefficients = false;

    // What the decoder holds for all coefficients, blocks rounded up to whole MCUs.
    qint64 coefficientBytes() const;
};

// Up to `count` bytes from `offset` into `into`: how many were read, -1 on a failure.
using ReadAt = std::function<qint64(char* into, qint64 count, qint64 offset)>;

// The frame of the JPEG `read` reads; nothing when it is no JPEG or its headers are
// broken, end or run past the bounds before the frame.
std::optional<Frame> of(const ReadAt& read);
// The frame of the JPEG open at `fd`, read from its start by position (the file's
// offset stays where it is).
std::optional<Frame> ofFile(int fd);
std::optional<Frame> ofBytes(const QByteArray& bytes);

// How many scans the JPEG of `size` bytes that `read` reads holds, counted through its
// entropy-coded data from start to end, up to `most` + 1 (the count stops there). A
// decoder that keeps every coefficient goes over all of them once a scan, however
// little the scan holds: 2,000 empty scans in 161 KB took seconds. The count stops
// where the file ends or stops being a JPEG.
int scanCount(const ReadAt& read, qint64 size, int most);

} // namespace JpegFrame
