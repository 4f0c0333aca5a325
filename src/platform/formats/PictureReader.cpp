#include "platform/formats/PictureReader.h"

#include "platform/files/FileDescriptor.h"
#include "platform/formats/DecodingBudget.h"
#include "platform/formats/PngChunks.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QtEndian>

#include <cstdlib>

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

// Whether the text starts as an SVG document does (after a byte-order mark and white
// space): an XML declaration, a comment, a document type or the svg element itself.
bool isSvgHead(const QByteArray& head)
{
    QByteArray text = head.startsWith("\xEF\xBB\xBF") ? head.mid(3) : head;
    text = text.trimmed().toLower();
    return text.startsWith("<?xml") || text.startsWith("<svg") || text.startsWith("<!--")
           || text.startsWith("<!doctype svg");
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

// Whether an SVG's text is one that is drawn: no picture embedded in it, by element
// or data URI, however its namespace is named; no entities declared (their expansion
// is the decoder's to bound); the svg element present.
bool isPlainSvg(const QByteArray& text)
{
    const QByteArray lower = text.toLower();
    if (!lower.contains("<svg"))
        return false;
    for (const char* refused : {"<image", ":image", "feimage", "data:", "<!entity", "foreignobject"}) {
        if (lower.contains(refused))
            return false;
    }
    return true;
}

// The whole of the device's content, of `size` bytes, read by position; what is read
// when that fails.
QByteArray wholeContent(QIODevice& device, qint64 size)
{
    if (auto* buffer = qobject_cast<QBuffer*>(&device))
        return buffer->data();
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    if (!file)
        return {};
    QByteArray bytes(size, Qt::Uninitialized);
    const qint64 got = FileDescriptor::readAt(file->handle(), bytes.data(), std::size_t(size), 0);
    bytes.truncate(std::max<qint64>(got, 0));
    return bytes;
}

qint64 pixelBytes(QSize size)
{
    return size.isValid() ? qint64(size.width()) * size.height() * 4 : 0;
}

} // namespace

PictureReader::PictureReader(const QString& path, const Options& options)
    : m_options(options)
{
    auto file = std::make_unique<QFile>(path);
    if (!FileDescriptor::openInto(*file, options.links))
        return;
    m_device = std::move(file);
    open(m_device->peek(headBytes));
}

PictureReader::PictureReader(const QByteArray& bytes, const Options& options)
    : m_options(options)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    if (!buffer->open(QIODevice::ReadOnly))
        return;
    m_device = std::move(buffer);
    open(bytes.first(std::min<qsizetype>(bytes.size(), headBytes)));
}

PictureReader::~PictureReader() = default;

void PictureReader::open(const QByteArray& head)
{
    m_format = formatOf(head, m_options.use);
    if (m_format.isEmpty() || !(m_format == "svg" ? svgDrawable() : sizeKnown(head)))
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
        const auto* file = qobject_cast<const QFileDevice*>(m_device.get());
        m_jpeg = file ? JpegFrame::ofFile(file->handle()) : JpegFrame::ofBytes(static_cast<QBuffer&>(*m_device).data());
        if (m_jpeg)
            m_size = m_jpeg->size;
    } else if (m_format == "png" || m_format == "ico") {
        if (const std::optional<PngChunks::Checked> checked = PngChunks::check(*m_device))
            m_size = checked->picture;
    } else if (m_format == "gif") {
        m_size = gifSize(head);
    } else if (m_format == "bmp") {
        m_size = bmpSize(head);
    } else if (m_format == "webp") {
        m_size = webpSize(head);
    }
    if (!m_size.isValid() || m_size.isEmpty())
        return false;
    const int longer = std::max(m_size.width(), m_size.height());
    return qint64(m_size.width()) * m_size.height() <= m_options.maxPixels
           && (m_options.largestSide <= 0 || longer <= m_options.largestSide);
}

bool PictureReader::svgDrawable()
{
    const qint64 size = m_device->size();
    if (size <= 0 || size > maxSvgBytes)
        return false;
    const QByteArray text = wholeContent(*m_device, size);
    return text.size() == size && isPlainSvg(text);
}

bool PictureReader::turned() const
{
    return m_options.upright && m_reader && (m_reader->transformation() & QImageIOHandler::TransformationRotate90);
}

qint64 PictureReader::decodingBytes(QSize scaled) const
{
    if (m_format == "svg")
        return pixelBytes(scaled) * 2; // the picture, and what the renderer draws through
    qint64 bytes = PictureLimit::decodingBytes(m_format, m_size, scaled, m_jpeg);
    if (m_format == "gif")
        bytes += pixelBytes(m_size); // the frame before, kept to draw the next on
    return bytes;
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
        held = budget->reserve(bytes, std::move(stop));
        if (!held)
            return {};
    } else if (bytes > PictureLimit::decodingBudget || stop.stop_requested()) {
        return {};
    }
    return m_reader->read();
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
