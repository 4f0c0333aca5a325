#pragma once

#include "platform/files/FileStatus.h"
#include "platform/formats/JpegFrame.h"
#include "platform/formats/PictureLimit.h"
#include "platform/formats/PngChunks.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class BoundedDevice;
class DecodingBudget;
class QIODevice;
class QImageReader;

// The one way a file's picture is decoded: thumbnails, previews, file and application
// icons, the photo analysis and its detail check. Qt picks a decoder by the content
// of a file, and each decoder trusts the size its own header claims: an icon whose
// directory says 16 × 16 holds a PNG of 5,500 × 5,500; an SVG named holiday.jpg embeds
// a PNG claiming gigabytes of text. So the reader
//
// - tells a file's format by its content, and has Qt decode only the formats whose
//   decoded size it reads first, naming that decoder (never guessed again): JPEG (its
//   frame, and for one that keeps every coefficient, its scans counted), PNG (its
//   header, every chunk within PngChunks' bounds), ICO and CUR (each entry, a PNG
//   inside at its own size), GIF (its screen), BMP (its info header), WebP (its VP8,
//   VP8L or VP8X header, and its RIFF size) and, for an icon, XPM (its header's values).
//   Anything else, ICNS, PDF, TIFF, TGA, HEIC …, is never decoded, whatever plugin is
//   installed;
// - draws an SVG only for an icon, and only a plain one, read as its renderer reads it
//   (by an XML reader, in the encoding it declares): within maxSvgBytes, not
//   compressed, with no declarations of its own (entities), no embedded or named picture or document
//   (image, feImage, foreignObject), no script and no reference outside the file, at
//   the size it is drawn;
// - refuses a picture past its limits, by the size it really decodes at;
// - hands the decoder a BoundedDevice, never the path: it reads no further than the
//   bytes checked (a WebP's decoder holds all it is given), and ends its reading when
//   the work is stopped;
// - decodes at the size asked where the picture is larger (a JPEG in libjpeg, at a
//   reduced scale, a PNG in colour of 8 bits a sample, not interlaced, in libpng, row
//   by row; most others whole, then scaled), holding the decoding budget, or
//   when none is given keeping within its size, for what the decoder holds: the
//   picture at the depth it is decoded at (8 bytes a pixel for a PNG of 16 bits a
//   sample), what it is drawn on (an animated WebP's canvas and frame, a GIF's frame
//   before), the copy a picture decoded whole is scaled through (an icon's entry, a
//   BMP, a WebP with alpha, a PNG in grey or a palette, of 16 bits or interlaced),
//   and what it holds of the file (a WebP whole, an icon's entry).
//
// Any thread; one reader per picture.
//
//     PictureReader reader(path);
//     if (!reader.canRead())
//         return {};                                     // couldn't be read
//     const QImage picture = reader.read(PictureReader::fitting(reader.size(), box), &budget, stop);
class PictureReader
{
public:
    enum class Use {
        picture, // a photo, a thumbnail or preview of a user's file
        icon,    // an application's or a file's icon: an SVG may be drawn
    };

    struct Options
    {
        Use use = Use::picture;
        FileStatus::Links links = FileStatus::Links::followed;
        bool upright = true; // turned as its EXIF orientation says
        qint64 maxPixels = PictureLimit::maxPixels;
        int largestSide = 0; // a limit on either side too, when above 0
    };

    // An SVG icon drawn past this many bytes is refused: real ones are a few dozen
    // kilobytes.
    static constexpr qint64 maxSvgBytes = qint64(1) << 20;
    // The longest side an SVG is drawn at.
    static constexpr int maxSvgSide = 1024;
    // A JPEG whose decoder keeps every coefficient goes over all of them once a scan,
    // however little the scan holds, and a stop cannot reach it there: one of more
    // scans is refused. Real encoders write 6 to 18 (libjpeg's and Qt's 10 in colour,
    // 6 in grey, 18 in CMYK), scan optimisers a few more. At 50 the slowest file the
    // budget lets in (11,000 × 11,000 grey, one component a scan) decodes in about 0.55 s,
    // 1.3× a baseline photo of its size; at 100 it took 0.92 s.
    static constexpr int maxJpegScans = 50;
    // A WebP longer than its RIFF header says by more than this is refused.
    static constexpr qint64 maxWebpTrailingBytes = 8;
    // XPM icons: past these the file is refused. Real ones are a few dozen kilobytes of
    // a few hundred colours at one or two characters a pixel.
    static constexpr qint64 maxXpmBytes = qint64(4) << 20;
    static constexpr qint64 maxXpmColours = 65536;
    static constexpr qint64 maxXpmCharactersPerPixel = 4;

    // The picture of the file at `path`, opened as a regular file that never blocks.
    explicit PictureReader(const QString& path, const Options& options);
    explicit PictureReader(const QString& path) : PictureReader(path, Options()) {}
    // The picture `bytes` hold.
    explicit PictureReader(const QByteArray& bytes, const Options& options);
    ~PictureReader();
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    // Whether the picture may be decoded: of a checked format, within its bounds and
    // limits.
    bool canRead() const { return m_readable; }
    // Its format by its content, as Qt names its decoder ("jpeg", "png", "ico", "gif",
    // "bmp", "webp", "svg", "xpm"); empty for any other content.
    QByteArray format() const { return m_format; }
    // The size it decodes at (for an icon file, its largest picture), before it is
    // turned upright; for an SVG the size it says it has. Invalid when it cannot be
    // read.
    QSize size() const { return m_size; }
    // Whether it shows a quarter turn from its stored size once upright.
    bool turned() const;

    // The picture at `scaled` (in its stored orientation, before it is turned upright)
    // where that is smaller than its size, else at its size; an SVG drawn to fit
    // `scaled`. Null when it cannot be read or decoded, the budget could not hold
    // what it decodes (or, with none, that is more than PictureLimit::decodingBudget),
    // or `stop` came first or during the decode. Once only.
    QImage read(QSize scaled = QSize(), DecodingBudget* budget = nullptr, std::stop_token stop = {});

    // The picture as read() gives it, fitting `box` once it is turned upright; an SVG
    // drawn as large as fits.
    QImage readWithin(QSize box, DecodingBudget* budget = nullptr, std::stop_token stop = {});

    // `size` scaled down to fit `box`, keeping its shape, never enlarged; at least
    // 1 × 1.
    static QSize fitting(QSize size, QSize box);
    // Whether a file named `name` is, by its extension, of a format the reader decodes
    // as a picture (SVG is drawn only as an icon).
    static bool decodesName(const QString& name);

private:
    // The XPM header is looked for within this many bytes from the start.
    static constexpr qint64 xpmHeaderBytes = 64 * 1024;

    void open();
    QByteArray contentAt(qint64 offset, qint64 count) const;
    bool sizeKnown(const QByteArray& head);
    bool withinLimits() const;
    bool svgDrawable();
    bool xpmSizeKnown();
    qint64 decodingBytes(QSize scaled) const;
    qint64 pngDecodingBytes(QSize scaled) const;

    Options m_options;
    std::unique_ptr<QIODevice> m_source; // the file or the bytes, for the checks
    std::function<qint64(char*, qint64, qint64)> m_readAt;
    qint64 m_contentBytes = 0;
    std::unique_ptr<BoundedDevice> m_device; // what the decoder reads
    qint64 m_deviceBytes = 0;
    std::unique_ptr<QImageReader> m_reader;
    QByteArray m_format;
    QSize m_size;
    std::optional<JpegFrame::Frame> m_jpeg;
    qint64 m_heldBytes = 0; // of the file, held whole by the decoder
    std::optional<PngChunks::Checked> m_png; // a PNG's or an icon's
    bool m_animated = false;
    bool m_alpha = false; // a WebP's, decoded whole, then scaled
    bool m_turned = false; // once read, and its decoder gone
    bool m_readable = false;
};
