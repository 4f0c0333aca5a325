#pragma once

#include "platform/files/FileStatus.h"
#include "platform/formats/JpegFrame.h"
#include "platform/formats/PictureLimit.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <stop_token>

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
//   frame), PNG (its header, every chunk within PngChunks' bounds), ICO and CUR (each
//   entry, a PNG inside at its own size), GIF (its screen), BMP (its info header) and
//   WebP (its VP8, VP8L or VP8X header). Anything else, ICNS, PDF, TIFF, TGA, HEIC …,
//   is never decoded, whatever plugin is installed;
// - draws an SVG only for an icon, and only a plain one: within maxSvgBytes, not
//   compressed, with no embedded picture (no <image> element, no data: URI) and no
//   entity declarations, at the size it is drawn;
// - refuses a picture past its limits, by the size it really decodes at;
// - decodes at the size asked where the picture is larger (a JPEG in libjpeg, at a
//   reduced scale; the others whole, then scaled), holding the decoding budget, or
//   when none is given keeping within its size, for what the decoder holds.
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
    // "bmp", "webp", "svg"); empty for any other content.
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
    // or `stop` came first. Once only.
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
    void open(const QByteArray& head);
    bool sizeKnown(const QByteArray& head);
    bool svgDrawable();
    qint64 decodingBytes(QSize scaled) const;

    Options m_options;
    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<QImageReader> m_reader;
    QByteArray m_format;
    QSize m_size;
    std::optional<JpegFrame::Frame> m_jpeg;
    bool m_readable = false;
};
