#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <utility>
#include <zlib.h>

enum class JpegScan { baseline, progressive };

// `image` as a JPEG, written in one scan or progressively.
inline QByteArray jpegOf(const QImage& image, JpegScan scan)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setProgressiveScanWrite(scan == JpegScan::progressive);
    writer.write(image);
    return bytes;
}

// A small JPEG whose frame header claims `width` × `height` pixels (up to 65,535
// each): a few kilobytes that a decoder would expand to gigabytes. In colour, or of one
// component for a `format` of grey.
inline QByteArray jpegClaiming(quint16 width, quint16 height, JpegScan scan = JpegScan::baseline,
                               QImage::Format format = QImage::Format_RGB32)
{
    QImage image(64, 64, format);
    image.fill(Qt::darkCyan);
    QByteArray bytes = jpegOf(image, scan);
    // The frame header: FF C0 (baseline) or C2 (progressive), length (2), precision
    // (1), height (2), width (2).
    const qsizetype frame = bytes.indexOf(scan == JpegScan::progressive ? QByteArrayLiteral("\xFF\xC2") : QByteArrayLiteral("\xFF\xC0"));
    if (frame >= 0) {
        bytes[frame + 5] = char(height >> 8);
        bytes[frame + 6] = char(height & 0xff);
        bytes[frame + 7] = char(width >> 8);
        bytes[frame + 8] = char(width & 0xff);
    }
    return bytes;
}

// One PNG chunk: its length, `type`, `data` and the checksum of type and data.
inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(quint32(data.size()), bytes.data());
    bytes += type + data;
    const QByteArray summed = type + data;
    const uLong sum = crc32(0, reinterpret_cast<const Bytef*>(summed.constData()), uInt(summed.size()));
    QByteArray checksum(4, '\0');
    qToBigEndian(quint32(sum), checksum.data());
    return bytes + checksum;
}

// A PNG of one grey pixel with `chunks` (type, data) before its image data, each
// chunk's checksum right.
inline QByteArray pngWith(const QList<std::pair<QByteArray, QByteArray>>& chunks)
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(1), header.data());
    qToBigEndian(quint32(1), header.data() + 4);
    header[8] = 8; // bits per sample; grey, no interlace
    QByteArray png = QByteArrayLiteral("\x89PNG\r\n\x1a\n") + pngChunk("IHDR", header);
    for (const auto& [type, data] : chunks)
        png += pngChunk(type, data);
    return png + pngChunk("IDAT", qCompress(QByteArray(2, '\0')).mid(4)) + pngChunk("IEND", {});
}

// A zlib stream of `bytes` bytes of one letter: a few kilobytes per 8 MB.
inline QByteArray deflatedLetters(qsizetype bytes)
{
    return qCompress(QByteArray(bytes, 'a'), 9).mid(4); // qCompress puts the length first
}

// `png` with `chunks` after its image data, before IEND.
inline QByteArray withChunksAfterImageData(const QByteArray& png, const QByteArray& chunks)
{
    const qsizetype end = png.size() - 12;
    return png.left(end) + chunks + png.sliced(end);
}

// A text chunk claiming `length` bytes of which it holds a few.
inline QByteArray textChunkClaiming(quint32 length)
{
    QByteArray chunk = pngChunk("tEXt", QByteArrayLiteral("Comment\0a"));
    qToBigEndian(length, chunk.data());
    return chunk;
}

// A PNG of a few hundred bytes whose text chunk claims `length` bytes: libpng
// allocates what a chunk claims before reading it.
inline QByteArray pngClaimingText(quint32 length)
{
    QByteArray png = pngWith({{"tEXt", QByteArrayLiteral("Software\0gnome-screenshot")}});
    const qsizetype text = png.indexOf("tEXt") - 4;
    qToBigEndian(length, png.data() + text);
    return png;
}

// A PNG of `count` compressed text chunks of 7.9 MB each, 8 KB in the file: libpng
// inflates each up to 8 MB and holds all of them.
inline QByteArray pngWithCompressedText(int count)
{
    const QByteArray stream = deflatedLetters(7'900'000);
    QList<std::pair<QByteArray, QByteArray>> chunks;
    for (int i = 0; i < count; ++i)
        chunks.append({"zTXt", "Comment" + QByteArray::number(i) + QByteArrayLiteral("\0\0") + stream});
    return pngWith(chunks);
}

// A PNG of `width` × `height` pixels, its rows of zeros deflated: grey at 8 bits a
// sample, 5,500 × 5,500 pixels in some 30 KB, or as `colourType` and `bitDepth` say
// (RGBA at 16 bits, colour type 6, is decoded at 8 bytes a pixel), interlaced (Adam7)
// when `interlaced`.
inline QByteArray zeroPng(quint32 width, quint32 height, quint8 colourType, quint8 bitDepth, bool interlaced = false)
{
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = char(bitDepth);
    header[9] = char(colourType);
    header[12] = char(interlaced ? 1 : 0);
    const qint64 channels = colourType == 6 ? 4 : colourType == 2 ? 3 : colourType == 4 ? 2 : 1;
    // Each pass of Adam7 is a picture of its own: its first column and row, and steps.
    struct Pass { qint64 x, y, dx, dy; };
    const QList<Pass> passes = interlaced ? QList<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                          : QList<Pass>{{0, 0, 1, 1}};
    // Deflated a row at a time: the rows whole would be as large as the picture.
    QList<qsizetype> rows; // their lengths: every byte is 0
    for (const Pass& pass : passes) {
        const qint64 columns = (qint64(width) - pass.x + pass.dx - 1) / pass.dx;
        const qint64 count = (qint64(height) - pass.y + pass.dy - 1) / pass.dy;
        for (qint64 y = 0; columns > 0 && y < count; ++y)
            rows.append(qsizetype((columns * channels * bitDepth + 7) / 8 + 1));
    }
    const QByteArray zeros(*std::max_element(rows.begin(), rows.end()), '\0');
    z_stream stream{};
    deflateInit(&stream, 9);
    QByteArray data;
    QByteArray out(64 * 1024, '\0');
    for (qsizetype y = 0; y <= rows.size(); ++y) {
        const bool last = y == rows.size();
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        stream.avail_in = last ? 0 : uInt(rows[y]);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            data.append(out.constData(), out.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return QByteArrayLiteral("\x89PNG\r\n\x1a\n") + pngChunk("IHDR", header) + pngChunk("IDAT", data)
           + pngChunk("IEND", {});
}

inline QByteArray greyPng(quint32 width, quint32 height)
{
    return zeroPng(width, height, 0, 8);
}

// The headers of a BMP of `width` × `height` at 32 bits a pixel with an alpha mask
// (a V4 info header), as large as the file says: its pixels (zeros) follow, `width`
// × `height` × 4 bytes, to be written or left to a sparse file.
inline QByteArray bmpHeaders(qint32 width, qint32 height)
{
    QByteArray bmp(14 + 108, '\0');
    const quint32 pixels = quint32(width) * quint32(height) * 4;
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian(quint32(bmp.size()) + pixels, bmp.data() + 2);
    qToLittleEndian(quint32(bmp.size()), bmp.data() + 10);
    qToLittleEndian(quint32(108), bmp.data() + 14);
    qToLittleEndian(width, bmp.data() + 18);
    qToLittleEndian(height, bmp.data() + 22);
    qToLittleEndian(quint16(1), bmp.data() + 26);  // planes
    qToLittleEndian(quint16(32), bmp.data() + 28); // bits a pixel
    qToLittleEndian(quint32(3), bmp.data() + 30);  // bit fields
    qToLittleEndian(pixels, bmp.data() + 34);
    const quint32 masks[] = {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian(masks[i], bmp.data() + 54 + 4 * i);
    return bmp;
}

// An SVG of `side` × `side` showing the picture `bytes` hold, as a data URI: Qt's SVG
// decoder hands it to the decoder its content asks for.
inline QByteArray svgEmbedding(const QByteArray& bytes, int side = 64)
{
    const QByteArray size = QByteArray::number(side);
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width=")" + size
           + R"(" height=")" + size + R"("><image width=")" + size + R"(" height=")" + size
           + R"(" xlink:href="data:image/png;base64,)" + bytes.toBase64() + R"("/></svg>)";
}

// An ICO file (a CUR one for `type` 2) whose entries say 16 × 16 pixels and hold
// `pictures` whole, as PNGs are stored in icons: Qt's icon reader hands each PNG
// among them to libpng, whatever the file's name.
inline QByteArray iconHolding(const QList<QByteArray>& pictures, quint16 type = 1)
{
    constexpr int entryBytes = 16;
    QByteArray icon(6 + entryBytes * pictures.size(), '\0');
    qToLittleEndian(type, icon.data() + 2);
    qToLittleEndian(quint16(pictures.size()), icon.data() + 4);
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        char* entry = icon.data() + 6 + entryBytes * i;
        entry[0] = entry[1] = 16;                // width, height
        qToLittleEndian(quint16(1), entry + 4);  // planes
        qToLittleEndian(quint16(32), entry + 6); // bits per pixel
        qToLittleEndian(quint32(pictures[i].size()), entry + 8);
    }
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        qToLittleEndian(quint32(icon.size()), icon.data() + 6 + entryBytes * i + 12); // offset
        icon += pictures[i];
    }
    return icon;
}

// `svg` in UTF-16LE, with a declaration that says so (and a byte-order mark when
// `marked`): a search of its bytes for `<image` or `data:` finds neither, while an XML
// reader decodes it as the declaration says.
inline QByteArray inUtf16(const QByteArray& svg, bool marked = false)
{
    const QString text = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-16LE"?>)") + QString::fromUtf8(svg);
    const QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return marked ? QByteArrayLiteral("\xff\xfe") + bytes : bytes;
}

// A RIFF chunk: its type, its size (little-endian), its data, padded to an even size.
inline QByteArray riffChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray size(4, '\0');
    qToLittleEndian(quint32(data.size()), size.data());
    return type + size + data + (data.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}

// Three bytes little-endian, as WebP's extended headers give sides and offsets.
inline QByteArray littleEndian24(quint32 value)
{
    QByteArray bytes(3, '\0');
    for (int i = 0; i < 3; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

// A WebP of `width` × `height` dark cyan pixels as Qt writes one.
inline QByteArray stillWebp(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "webp").write(image);
    return bytes;
}

// An animated WebP whose canvas is `width` × `height` and whose two frames are of 64 ×
// 64 pixels: a few hundred bytes that its decoder draws on a canvas of the full size.
inline QByteArray animatedWebp(quint32 width, quint32 height)
{
    const QByteArray still = stillWebp(64, 64);
    const QByteArray frameData = still.mid(12); // its VP8 or VP8L chunk
    QByteArray header(4, '\0');
    header[0] = 0x02; // animated
    header += littleEndian24(width - 1) + littleEndian24(height - 1);
    QByteArray body = "WEBP" + riffChunk("VP8X", header) + riffChunk("ANIM", QByteArray(6, '\0'));
    for (int frame = 0; frame < 2; ++frame) {
        const QByteArray placed = littleEndian24(0) + littleEndian24(0) + littleEndian24(63) + littleEndian24(63)
                                  + littleEndian24(100) + QByteArray(1, '\0');
        body += riffChunk("ANMF", placed + frameData);
    }
    QByteArray size(4, '\0');
    qToLittleEndian(quint32(body.size()), size.data());
    return "RIFF" + size + body;
}

// Which scan of a progressive JPEG stands again.
enum class RepeatedScan {
    first,              // the DC of every component, interleaved
    firstOfOneComponent // the luminance's first AC scan: every block is an MCU of its own, and
                        // each such scan costs libjpeg about twice as long
};

// A progressive JPEG whose frame claims `width` × `height` (in colour, or grey for a
// `format` of grey) and whose first scan header, or `repeated` one, stands `repeats`
// more times before it, each with no data: a decoder that keeps every coefficient goes
// over all of them once a scan. Qt writes 10 scans in colour, 6 in grey.
inline QByteArray jpegWithEmptyScans(quint16 width, quint16 height, int repeats,
                                     RepeatedScan repeated = RepeatedScan::first,
                                     QImage::Format format = QImage::Format_RGB32)
{
    const QByteArray bytes = jpegClaiming(width, height, JpegScan::progressive, format);
    for (qsizetype scan = bytes.indexOf(QByteArrayLiteral("\xFF\xDA")); scan >= 0;
         scan = bytes.indexOf(QByteArrayLiteral("\xFF\xDA"), scan + 2)) {
        const int length = (quint8(bytes[scan + 2]) << 8) | quint8(bytes[scan + 3]);
        const bool firstOfOne = quint8(bytes[scan + 4]) == 1 && quint8(bytes[scan + 7]) > 0; // one component, AC
        if (repeated == RepeatedScan::first || firstOfOne)
            return bytes.left(scan) + bytes.mid(scan, 2 + length).repeated(repeats) + bytes.sliced(scan);
    }
    return bytes;
}

// `jpeg` with bytes the decoder passes over after its first scan's header: a comment,
// a stray byte and a long run of fill before the next marker.
inline QByteArray strayAfterFirstScan(const QByteArray& jpeg)
{
    const qsizetype scan = jpeg.indexOf(QByteArrayLiteral("\xFF\xDA"));
    if (scan < 0)
        return jpeg;
    const qsizetype data = scan + 2 + ((quint8(jpeg[scan + 2]) << 8) | quint8(jpeg[scan + 3]));
    const QByteArray passed = QByteArrayLiteral("\xFF\xFE\x00\x06note") + 'x' + QByteArray(100, '\xFF');
    return jpeg.left(data) + passed + jpeg.sliced(data);
}

// An XPM picture of `width` × `height` in two colours, one character a pixel; `header`
// stands for its values when given.
inline QByteArray xpm(int width, int height, const QByteArray& header = {})
{
    QByteArray text = "/* XPM */\nstatic char *icon[] = {\n\""
                      + (header.isEmpty() ? QByteArray::number(width) + ' ' + QByteArray::number(height) + " 2 1" : header)
                      + "\",\n\". c #336699\",\n\"# c None\",\n";
    for (int row = 0; row < height; ++row)
        text += '"' + QByteArray(width, row % 2 ? '.' : '#') + "\",\n";
    return text + "};\n";
}

// An XPM whose decoder reads `width` × `height` from a string in a comment before its
// array, whose first string says 4 × 4 and, read as a colour, names the one its rows use.
inline QByteArray xpmDecoyedBy(int width, int height)
{
    QByteArray text = "/* XPM */\n/* \"" + QByteArray::number(width) + ' ' + QByteArray::number(height)
                      + " 2 1\" */\nstatic char *icon[] = {\n\"4 4 2 1 c #336699\",\n\". c #C81E1E\",\n";
    for (int row = 0; row <= height; ++row)
        text += '"' + QByteArray(width, row % 2 ? '.' : '4') + "\",\n";
    return text + "};\n";
}
