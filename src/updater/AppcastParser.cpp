#include "updater/AppcastParser.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <vector>

namespace AppcastParser {

namespace {

// A URL as written, or nothing when it does not parse.
std::optional<QUrl> urlFrom(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QString> attribute(const QXmlStreamAttributes& attributes, QStringView qualifiedName)
{
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.qualifiedName() == qualifiedName)
            return attribute.value().toString();
    }
    return std::nullopt;
}

QString trimmedSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [&](qsizetype i) { return text[i] == u' ' || text[i] == u'\t'; };
    while (start < end && blank(start))
        ++start;
    while (end > start && blank(end - 1))
        --end;
    return text.mid(start, end - start);
}

bool isField(QStringView name)
{
    static constexpr std::array<QStringView, 10> fields{
        u"title", u"link", u"pubDate", u"sparkle:version", u"sparkle:shortVersionString",
        u"sparkle:releaseNotesLink", u"sparkle:fullReleaseNotesLink", u"sparkle:minimumSystemVersion",
        u"sparkle:maximumSystemVersion", u"sparkle:channel"};
    return std::find(fields.begin(), fields.end(), name) != fields.end();
}

// A feed is read no further than this many items or this element depth: past
// either, reading fails, and the items completed before are the result. Real feeds
// hold a few hundred releases, nested four or five levels deep.
constexpr qsizetype kMaxItems = 20'000;
constexpr int kMaxDepth = 64;
constexpr qsizetype kPiece = 64 * 1024;

// Room for the items a feed holds, so that the list never moves them while it grows.
qsizetype itemsIn(const QByteArray& feed)
{
    return std::min(QByteArrayView(feed).count(QByteArrayView("<item")), kMaxItems);
}

// The reading state of one feed: the items ended so far, the one being read, and
// the character data since the last start or end of any element. That data is read
// only at the end of a field and only when it lies directly in the field, so data
// whose innermost open element is no field is not even gathered (a release's long
// description).
class FeedReader
{
public:
    explicit FeedReader(qsizetype expectedItems) { m_items.reserve(expectedItems); }

    // Attributes are fetched (and copied) only for the one element that has any we read.
    void startElement(QStringView name, const QXmlStreamReader& xml)
    {
        m_text.clear();
        m_openIsField.push_back(isField(name));
        if (name == u"item") {
            m_current = AppcastItem{}; // an unfinished item before it is dropped
            return;
        }
        if (m_current && name == u"enclosure" && !m_current->downloadURL)
            readEnclosure(*m_current, xml.attributes());
    }

    void characters(QStringView text)
    {
        if (m_current && !m_openIsField.empty() && m_openIsField.back())
            m_text += text;
    }

    void endElement(QStringView name)
    {
        const QString value = m_text.trimmed();
        m_text.clear();
        if (!m_openIsField.empty())
            m_openIsField.pop_back();
        if (name == u"item") {
            if (m_current)
                m_items.append(std::move(*m_current));
            m_current.reset();
            return;
        }
        if (m_current && !value.isEmpty())
            setField(*m_current, name, value);
    }

    qsizetype itemCount() const { return m_items.size(); }
    QList<AppcastItem> takeItems() { return std::move(m_items); }

private:
    static void readEnclosure(AppcastItem& item, const QXmlStreamAttributes& attributes)
    {
        const std::optional<QString> os = attribute(attributes, u"sparkle:os");
        if (os && *os != u"macos")
            return;
        if (const std::optional<QString> url = attribute(attributes, u"url"))
            item.downloadURL = urlFrom(trimmedSpacesAndTabs(*url));
        if (!item.version)
            item.version = attribute(attributes, u"sparkle:version");
        if (!item.shortVersion)
            item.shortVersion = attribute(attributes, u"sparkle:shortVersionString");
        item.os = os;
    }

    static void setField(AppcastItem& item, QStringView name, const QString& value)
    {
        if (name == u"title")
            item.title = value;
        else if (name == u"link")
            item.link = urlFrom(value);
        else if (name == u"pubDate")
            item.pubDateText = value;
        else if (name == u"sparkle:version")
            item.version = value;
        else if (name == u"sparkle:shortVersionString")
            item.shortVersion = value;
        else if (name == u"sparkle:releaseNotesLink" || name == u"sparkle:fullReleaseNotesLink") {
            if (!item.releaseNotesLink)
                item.releaseNotesLink = urlFrom(value);
        } else if (name == u"sparkle:minimumSystemVersion")
            item.minimumSystemVersion = value;
        else if (name == u"sparkle:maximumSystemVersion")
            item.maximumSystemVersion = value;
        else if (name == u"sparkle:channel")
            item.channel = value;
    }

    QList<AppcastItem> m_items;
    std::optional<AppcastItem> m_current;
    QString m_text;
    std::vector<bool> m_openIsField; // the open elements, innermost last
};

} // namespace

std::optional<QList<AppcastItem>> parse(const QByteArray& feed)
{
    QXmlStreamReader xml;
    xml.setNamespaceProcessing(false); // "sparkle:version" arrives as written
    // The document is handed over piece by piece, so that a reading stopped at a bound
    // has not decoded (nor moved about) the megabytes after it.
    qsizetype handedOver = 0;
    const auto handOver = [&] {
        xml.addData(feed.mid(handedOver, kPiece));
        handedOver += kPiece;
    };
    handOver();
    FeedReader reader(itemsIn(feed));
    bool broken = false;
    int depth = 0;
    while (!broken) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && handedOver < feed.size()) {
            handOver();
            continue;
        }
        if (xml.atEnd() || xml.hasError())
            break;
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (++depth > kMaxDepth || (reader.itemCount() == kMaxItems && xml.qualifiedName() == u"item")) {
                broken = true;
                break;
            }
            reader.startElement(xml.qualifiedName(), xml);
            break;
        case QXmlStreamReader::Characters:
            reader.characters(xml.text());
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            reader.endElement(xml.qualifiedName());
            break;
        case QXmlStreamReader::DTD:
            broken = true; // no feed needs one, and its entities could expand without end
            break;
        default:
            break;
        }
    }
    QList<AppcastItem> items = reader.takeItems();
    if ((broken || xml.hasError()) && items.isEmpty())
        return std::nullopt;
    return items;
}

} // namespace AppcastParser
