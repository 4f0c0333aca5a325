#include "platform/formats/PictureReader.h"

#include "platform/files/FileDescriptor.h"
#include "platform/formats/BoundedDevice.h"
#include "platform/formats/DecodingBudget.h"
#include "platform/formats/PngChunks.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QStringConverter>
#include <QXmlStreamReader>
#include <QtEndian>

#include <cstdlib>
#include <cstring>

namespace {

// Enough of a file's start to tell its format and, for GIF, BMP and WebP, its size.
constexpr qint64 headBytes = 64;

const QByteArray pngSignature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");

quint32 littleEndian24(const char* at)
{
    return quint32(quint8(at[0])) | quint32(quint8(at[1])) << 8 | quint32(quint8(at[2])) << 16;
}

bool isWebp(const QByteArray& head)
{
    return head.size() >= 30 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP";
}

// Whether the text starts as an SVG document does, in the encoding its first bytes
// show (UTF-8, or UTF-16 or UTF-32 with or without a byte-order mark), after white
// space: an XML declaration, a comment, a document type or the svg element itself.
bool isSvgHead(const QByteArray& head)
{
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(head, u'<');
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    QString text = decoder.decode(head);
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    text = text.trimmed().toLower();
    return text.startsWith(u"<?xml") || text.startsWith(u"<svg") || text.startsWith(u"<!--")
           || text.startsWith(u"<!doctype svg");
}

// Whether the text starts as an XPM picture does: its comment, after white space.
bool isXpmHead(const QByteArray& head)
{
    return head.trimmed().startsWith("/* XPM */");
}

// The format of the content `head` starts, as Qt names its decoder; empty for any
// other content, and for an SVG unless an icon is asked for.
QByteArray formatOf(const QByteArray& head, PictureReader::Use use)
{
    if (head.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (head.startsWith(pngSignature))
        return "png";
    if (PngChunks::isIcon(head))
        return "ico";
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return "gif";
    if (head.size() >= 26 && head.startsWith("BM"))
        return "bmp";
    if (isWebp(head))
        return "webp";
    if (use == PictureReader::Use::icon && isSvgHead(head))
        return "svg";
    if (use == PictureReader::Use::icon && isXpmHead(head))
        return "xpm";
    return {};
}

// A GIF's logical screen: width and height, little-endian, after the signature. Qt
// draws every frame into a picture of that size.
QSize gifSize(const QByteArray& head)
{
    if (head.size() < 10)
        return {};
    return QSize(qFromLittleEndian<quint16>(head.constData() + 6), qFromLittleEndian<quint16>(head.constData() + 8));
}

// A BMP's size from its info header, after the 14-byte file header: an OS/2 header
// of 12 bytes gives 16-bit sides, any other 32-bit ones (a negative height is a
// picture stored top down).
QSize bmpSize(const QByteArray& head)
{
    const quint32 header = qFromLittleEndian<quint32>(head.constData() + 14);
    if (header == 12)
        return QSize(qFromLittleEndian<quint16>(head.constData() + 18), qFromLittleEndian<quint16>(head.constData() + 20));
    const qint64 width = qFromLittleEndian<qint32>(head.constData() + 18);
    const qint64 height = std::llabs(qint64(qFromLittleEndian<qint32>(head.constData() + 22)));
    if (header < 40 || width <= 0 || width > 0xFFFF || height > 0xFFFF)
        return {};
    return QSize(int(width), int(height));
}

// A WebP's canvas: from its extended header (VP8X, 24-bit sides less one), its lossless
// header (VP8L, 14-bit sides less one) or its lossy frame header (VP8, 14-bit sides).
QSize webpSize(const QByteArray& head)
{
    const QByteArray chunk = head.mid(12, 4);
    const char* at = head.constData();
    if (chunk == "VP8X")
        return QSize(int(littleEndian24(at + 24)) + 1, int(littleEndian24(at + 27)) + 1);
    if (chunk == "VP8L" && quint8(at[20]) == 0x2f) {
        const quint32 bits = qFromLittleEndian<quint32>(at + 21);
        return QSize(int(bits & 0x3fff) + 1, int((bits >> 14) & 0x3fff) + 1);
    }
    if (chunk == "VP8 " && head.mid(23, 3) == "\x9d\x01\x2a")
        return QSize(qFromLittleEndian<quint16>(at + 26) & 0x3fff, qFromLittleEndian<quint16>(at + 28) & 0x3fff);
    return {};
}

// The bytes a WebP's RIFF header says the file holds: the header of 8 bytes and the
// size it gives (a chunk of odd size is padded to an even one).
qint64 webpBytes(const QByteArray& head)
{
    const qint64 riff = qFromLittleEndian<quint32>(head.constData() + 4);
    return 8 + riff + (riff & 1);
}

// Whether a WebP's extended header says it is animated.
bool isAnimatedWebp(const QByteArray& head)
{
    return head.mid(12, 4) == "VP8X" && (quint8(head[20]) & 0x02);
}

// Whether a WebP may be decoded with alpha: a lossless one whose header says so (bit 28
// after its signature), and any extended one (libwebp finds alpha by its chunk too,
// whatever the header's flag says).
bool mayHaveAlphaWebp(const QByteArray& head)
{
    const QByteArray chunk = head.mid(12, 4);
    return chunk == "VP8X" || (chunk == "VP8L" && (qFromLittleEndian<quint32>(head.constData() + 21) >> 28) & 1);
}

// A name without its namespace prefix, whatever the prefix is bound to (or whether it
// is bound at all).
QStringView localName(QStringView qualified)
{
    const qsizetype colon = qualified.lastIndexOf(u':');
    return colon < 0 ? qualified : qualified.sliced(colon + 1);
}

bool named(QStringView name, QLatin1StringView wanted)
{
    return localName(name).compare(wanted, Qt::CaseInsensitive) == 0;
}

// Whether a reference stays inside the file: a fragment ("#shape", "url(#fill)").
bool staysInside(QStringView value)
{
    return value.trimmed().startsWith(u'#');
}

// Whether an attribute's value names anything outside the file through url(…).
bool namesOutside(QStringView value)
{
    for (qsizetype at = value.indexOf(u"url(", 0, Qt::CaseInsensitive); at >= 0;
         at = value.indexOf(u"url(", at + 4, Qt::CaseInsensitive)) {
        const QStringView target = value.sliced(at + 4).trimmed();
        const bool quoted = target.startsWith(u'"') || target.startsWith(u'\'');
        if (!staysInside(quoted ? target.sliced(1) : target))
            return true;
    }
    return false;
}

// Whether an SVG element, by its name and attributes, is one that is drawn: no picture
// or document embedded or named (image, feImage, foreignObject), no script, and
// nothing referred to outside the file, by an href (to data:, file:, http: …) or a
// url(…).
bool plainElement(const QXmlStreamReader& xml)
{
    for (const QLatin1StringView refused : {QLatin1StringView("image"), QLatin1StringView("feImage"),
                                            QLatin1StringView("foreignObject"), QLatin1StringView("script")}) {
        if (named(xml.name(), refused))
            return false;
    }
    for (const QXmlStreamAttribute& attribute : xml.attributes()) {
        if (named(attribute.name(), QLatin1StringView("href")) && !staysInside(attribute.value()))
            return false;
        if (namesOutside(attribute.value()))
            return false;
    }
    return true;
}

// Whether an SVG's text is one that is drawn, read as the renderer reads it: by an XML
// reader, in whatever encoding the text declares (a body in UTF-16 hides nothing), its
// elements and attributes by name. Declarations of its own (entities are the decoder's
// to expand), a refused element or reference, a style sheet that imports another, or
// any error of the XML refuses it; the root element must be svg.
bool isPlainSvg(const QByteArray& text)
{
    QXmlStreamReader xml(text);
    xml.setNamespaceProcessing(false); // every prefix stands; none needs to be bound
    bool root = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // The standard document type many editors write names the SVG DTD, which
            // no reader here fetches; one with declarations of its own (entities,
            // attribute defaults) is refused.
            if (xml.text().contains(u'['))
                return false;
            break;
        case QXmlStreamReader::EntityReference:
            return false;
        case QXmlStreamReader::StartElement:
            if (!root && !named(xml.name(), QLatin1StringView("svg")))
                return false;
            root = true;
            if (!plainElement(xml))
                return false;
            break;
        case QXmlStreamReader::Characters:
            if (xml.text().contains(u"@import", Qt::CaseInsensitive) || namesOutside(xml.text()))
                return false;
            break;
        default:
            break;
        }
    }
    return root && !xml.hasError();
}

// An XPM picture's values: its first string, "width height colours characters-a-pixel"
// (and, optionally, a hot spot and extensions). The first quoted text in the file, as
// its decoder takes it, even one standing in a comment before the array.
struct XpmHeader
{
    QSize size;
    qint64 colours = 0;
    qint64 charactersPerPixel = 0;
};

std::optional<XpmHeader> xpmHeader(const QByteArray& text)
{
    const qsizetype start = text.indexOf('"');
    const qsizetype end = start < 0 ? -1 : text.indexOf('"', start + 1);
    if (end < 0)
        return std::nullopt;
    const QList<QByteArray> values = text.sliced(start + 1, end - start - 1).simplified().split(' ');
    if (values.size() < 4)
        return std::nullopt;
    qint64 numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = values[i].toLongLong(&ok);
        if (!ok || numbers[i] <= 0 || numbers[i] > 0xFFFF)
            return std::nullopt;
    }
    return XpmHeader{QSize(int(numbers[0]), int(numbers[1])), numbers[2], numbers[3]};
}

qint64 pixelBytes(QSize size)
{
    return size.isValid() ? qint64(size.width()) * size.height() * 4 : 0;
}

// The bytes a pixel Qt holds decoding a PNG whole and, when `scaling`, scaling it: the
// picture, counted at 8 bytes a pixel at 16 bits a sample, else 4 (grey or a palette
// take a byte or less), and the copies it is scaled through: one premultiplied for
// alpha, one in colour for grey or a palette (and a copy of the picture before it),
// none for colour with no alpha. An icon's entry is counted as converted, even
// unscaled. Measured at 4,000 × 4,000 scaled to 256: 6 bytes a pixel for grey or a
// palette of 8 bits, 8 for RGB of 16 bits, 12 for grey of 16 bits, 16 for RGBA of 16.
int pngWholeBytes(const PngChunks::Checked& png, bool icon, bool scaling)
{
    const int depth = png.deep ? 8 : 4;
    if (icon)
        return 2 * depth;
    if (!scaling)
        return depth;
    if (png.alpha)
        return 2 * depth;
    if (png.narrow)
        return png.deep ? 12 : 6;
    return depth;
}

} // namespace

PictureReader::PictureReader(const QString& path, const Options& options)
    : m_options(options)
{
    auto file = std::make_unique<QFile>(path);
    if (!FileDescriptor::openInto(*file, options.links))
        return;
    const int fd = file->handle();
    m_contentBytes = file->size();
    m_readAt = [fd](char* into, qint64 count, qint64 offset) {
        return FileDescriptor::readAt(fd, into, std::size_t(count), offset);
    };
    m_source = std::move(file);
    open();
}

PictureReader::PictureReader(const QByteArray& bytes, const Options& options)
    : m_options(options)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    if (!buffer->open(QIODevice::ReadOnly))
        return;
    m_contentBytes = bytes.size();
    m_readAt = [bytes](char* into, qint64 count, qint64 offset) -> qint64 {
        if (offset < 0 || offset > bytes.size())
            return -1;
        const qint64 got = std::min<qint64>(count, bytes.size() - offset);
        std::memcpy(into, bytes.constData() + offset, std::size_t(got));
        return got;
    };
    m_source = std::move(buffer);
    open();
}

PictureReader::~PictureReader() = default;

QByteArray PictureReader::contentAt(qint64 offset, qint64 count) const
{
    QByteArray bytes(std::clamp<qint64>(count, 0, std::max<qint64>(m_contentBytes - offset, 0)), Qt::Uninitialized);
    const qint64 got = bytes.isEmpty() ? 0 : m_readAt(bytes.data(), bytes.size(), offset);
    bytes.truncate(std::max<qint64>(got, 0));
    return bytes;
}

void PictureReader::open()
{
    const QByteArray head = contentAt(0, headBytes);
    m_format = formatOf(head, m_options.use);
    m_deviceBytes = m_contentBytes;
    if (m_format.isEmpty())
        return;
    const bool checked = m_format == "svg" ? svgDrawable() : m_format == "xpm" ? xpmSizeKnown() : sizeKnown(head);
    if (!checked)
        return;
    // The decoder reads the file through a device of its own, never past the bytes
    // checked, whatever its header says.
    m_device = std::make_unique<BoundedDevice>(m_readAt, m_deviceBytes);
    if (!m_device->open(QIODevice::ReadOnly))
        return;
    m_reader = std::make_unique<QImageReader>(m_device.get(), m_format);
    // Only the decoder of the format found: never one Qt would pick by the content again.
    m_reader->setAutoDetectImageFormat(false);
    m_reader->setAutoTransform(m_options.upright);
    // canRead before anything else: asked for its size first, the icon decoder says it cannot read.
    if (!m_reader->canRead())
        return;
    if (m_format == "svg")
        m_size = m_reader->size();
    m_readable = true;
}

bool PictureReader::sizeKnown(const QByteArray& head)
{
    if (m_format == "jpeg") {
        m_jpeg = JpegFrame::of(m_readAt);
        if (!m_jpeg)
            return false;
        // Only a decoder that keeps every coefficient reads every scan: one that decodes
        // as it goes stops at a second scan.
        if (m_jpeg->wholeCoefficients && JpegFrame::scanCount(m_readAt, m_contentBytes, maxJpegScans) > maxJpegScans)
            return false;
        m_size = m_jpeg->size;
    } else if (m_format == "png" || m_format == "ico") {
        m_png = PngChunks::check(*m_source);
        if (m_png) {
            m_size = m_png->picture;
            m_heldBytes = m_png->iconEntryBytes;
        }
    } else if (m_format == "gif") {
        m_size = gifSize(head);
    } else if (m_format == "bmp") {
        m_size = bmpSize(head);
    } else if (m_format == "webp") {
        // Its decoder reads all it is given into memory: as much as the RIFF header
        // says, and a file that runs on past that is no WebP.
        const qint64 riff = webpBytes(head);
        if (m_contentBytes > riff + maxWebpTrailingBytes)
            return false;
        m_deviceBytes = std::min(riff, m_contentBytes);
        m_heldBytes = m_deviceBytes;
        m_animated = isAnimatedWebp(head);
        m_alpha = mayHaveAlphaWebp(head);
        m_size = webpSize(head);
    }
    return withinLimits();
}

bool PictureReader::withinLimits() const
{
    if (!m_size.isValid() || m_size.isEmpty())
        return false;
    const int longer = std::max(m_size.width(), m_size.height());
    return qint64(m_size.width()) * m_size.height() <= m_options.maxPixels
           && (m_options.largestSide <= 0 || longer <= m_options.largestSide);
}

bool PictureReader::svgDrawable()
{
    if (m_contentBytes <= 0 || m_contentBytes > maxSvgBytes)
        return false;
    const QByteArray text = contentAt(0, m_contentBytes);
    return text.size() == m_contentBytes && isPlainSvg(text);
}

bool PictureReader::xpmSizeKnown()
{
    if (m_contentBytes <= 0 || m_contentBytes > maxXpmBytes)
        return false;
    const std::optional<XpmHeader> header = xpmHeader(contentAt(0, std::min<qint64>(m_contentBytes, xpmHeaderBytes)));
    if (!header || header->colours > maxXpmColours || header->charactersPerPixel > maxXpmCharactersPerPixel)
        return false;
    m_size = header->size;
    // The colour table is held while the picture is read, a few dozen bytes a colour.
    m_heldBytes = header->colours * 64;
    return withinLimits();
}

bool PictureReader::turned() const
{
    if (!m_reader)
        return m_turned;
    return m_options.upright && (m_reader->transformation() & QImageIOHandler::TransformationRotate90);
}

qint64 PictureReader::decodingBytes(QSize scaled) const
{
    if (m_format == "svg")
        return pixelBytes(scaled) * 2; // the picture, and what the renderer draws through
    if (m_png)
        return pngDecodingBytes(scaled) + m_heldBytes;
    qint64 bytes = PictureLimit::decodingBytes(m_format, m_size, scaled, m_jpeg) + m_heldBytes;
    if (m_format == "gif")
        bytes += pixelBytes(m_size); // the frame before, kept to draw the next on
    else if (m_format == "bmp" && scaled.isValid())
        bytes += pixelBytes(m_size); // decoded whole, then scaled through a converted copy
    if (m_animated)
        bytes += 2 * pixelBytes(m_size); // the canvas frames are drawn on, and the frame
    if (m_alpha)
        bytes += pixelBytes(m_size); // an alpha plane as it decodes, or the premultiplied copy it is scaled through
    return bytes;
}

// libpng reads a PNG of 8 bits a sample in colour, not interlaced, scaled as it goes,
// row by row. Any other, and an icon's entry (Qt's icon reader decodes it whole, then
// Qt scales it), is decoded whole and scaled to a picture of its own depth, 8 bytes a
// pixel for 16 bits a sample, else 4.
qint64 PictureReader::pngDecodingBytes(QSize scaled) const
{
    const bool icon = m_format == "ico";
    if (!icon && !m_png->deep && !m_png->interlaced && !m_png->narrow)
        return PictureLimit::decodingBytes(m_format, m_size, scaled, m_jpeg);
    const qint64 pixels = qint64(m_size.width()) * m_size.height();
    return pixels * pngWholeBytes(*m_png, icon, scaled.isValid()) + (m_png->deep ? 2 : 1) * pixelBytes(scaled);
}

QImage PictureReader::read(QSize scaled, DecodingBudget* budget, std::stop_token stop)
{
    if (!m_readable)
        return {};
    m_readable = false;
    const bool asked = scaled.isValid() && !scaled.isEmpty();
    QSize target;
    if (m_format == "svg") {
        const QSize largest(maxSvgSide, maxSvgSide);
        const QSize own = m_size.isValid() && !m_size.isEmpty() ? m_size : largest;
        target = own.scaled((asked ? scaled : own).boundedTo(largest), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    } else if (asked && scaled != m_size && scaled.width() <= m_size.width() && scaled.height() <= m_size.height()) {
        target = scaled;
    }
    if (target.isValid())
        m_reader->setScaledSize(target);
    const qint64 bytes = decodingBytes(target);
    std::optional<DecodingBudget::Reservation> held;
    if (budget) {
        held = budget->reserve(bytes, stop);
        if (!held)
            return {};
    } else if (bytes > PictureLimit::decodingBudget || stop.stop_requested()) {
        return {};
    }
    // A stop ends the decoder's reading: one that decodes as it reads finishes on what
    // it has, and what it gives is dropped.
    m_turned = turned();
    m_device->stopOn(stop);
    QImage picture = m_reader->read();
    const bool stopped = m_device->stopped() || stop.stop_requested();
    // The decoder goes before the budget is given back: some keep what they drew on
    // (an icon's entry, an animated WebP's canvas) until they go.
    m_reader.reset();
    m_device.reset();
    return stopped ? QImage() : picture;
}

QImage PictureReader::readWithin(QSize box, DecodingBudget* budget, std::stop_token stop)
{
    if (m_format == "svg")
        return read(box, budget, std::move(stop));
    // The scaled size applies before the picture is turned upright.
    return read(fitting(m_size, turned() ? box.transposed() : box), budget, std::move(stop));
}

QSize PictureReader::fitting(QSize size, QSize box)
{
    if (!size.isValid() || size.isEmpty() || !box.isValid() || box.isEmpty())
        return size;
    if (size.width() <= box.width() && size.height() <= box.height())
        return size;
    return size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

bool PictureReader::decodesName(const QString& name)
{
    static const QSet<QString> extensions{
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe"), QStringLiteral("jfif"),
        QStringLiteral("png"), QStringLiteral("ico"),  QStringLiteral("cur"), QStringLiteral("gif"),
        QStringLiteral("bmp"), QStringLiteral("dib"),  QStringLiteral("webp"),
    };
    return extensions.contains(QFileInfo(name).suffix().toLower());
}
