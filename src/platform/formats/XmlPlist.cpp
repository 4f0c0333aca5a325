/*
 * Parses an XML property list in one pass over Qt's stream reader, keeping the open arrays and
 * dictionaries on an explicit stack instead of recursing. Each start tag opens a container,
 * records a dictionary key, or reads a scalar's text, and each finished value goes into the
 * innermost open container or becomes the root. Any structural mistake sets a failure flag that
 * stops the loop, so a value comes back only when one root was read, every container was closed
 * and the XML was well-formed.
 */
#include "platform/formats/XmlPlist.h"

#include <QDateTime>
#include <QXmlStreamReader>

#include <vector>

namespace XmlPlist {

namespace {

// An array or dictionary being filled; a dictionary waits for the value of `key`.
struct Open
{
    bool isDictionary = false;
    QVariantList list;
    QVariantMap map;
    // Set by a <key> and cleared once its value is stored; a second key, or a close while it is
    // still set, fails the parse.
    std::optional<QString> key;

    QVariant value() const { return isDictionary ? QVariant(map) : QVariant(list); }
};

std::optional<QVariant> integerValue(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (ok)
        return QVariant(value);
    // Values above the signed range are kept as their 64-bit two's complement.
    const quint64 large = text.trimmed().toULongLong(&ok);
    // Example: 18446744073709551615 fails the signed parse, succeeds as unsigned, and is stored as
    // -1.
    return ok ? std::optional<QVariant>(QVariant(qint64(large))) : std::nullopt;
}

std::optional<QVariant> scalarValue(QStringView name, const QString& text)
{
    if (name == u"string")
        return QVariant(text);
    if (name == u"integer")
        return integerValue(text);
    if (name == u"real") {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
    }
    if (name == u"date") {
        QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        // Stored as UTC; text that is not a valid ISO 8601 date fails the whole parse.
        return date.isValid() ? std::optional<QVariant>(QVariant(date.toUTC())) : std::nullopt;
    }
    if (name == u"data")
        return QVariant(QByteArray::fromBase64(text.toLatin1()));
    // Any other element name fails the parse through the caller.
    return std::nullopt;
}

class Reader
{
public:
    Reader(const QByteArray& bytes, int maxDepth) : m_xml(bytes), m_maxDepth(maxDepth) {}

    std::optional<QVariant> run()
    {
        while (!m_xml.atEnd() && !m_failed) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                start();
            else if (m_xml.isEndElement() && (m_xml.name() == u"array" || m_xml.name() == u"dict"))
                close();
        }
        // A document that ends with a container still open, or that held no value, gives nothing
        // even when the XML itself had no error.
        if (m_failed || m_xml.hasError() || !m_open.empty() || !m_root)
            return std::nullopt;
        return m_root;
    }

private:
    void start()
    {
        const QStringView name = m_xml.name();
        // The <plist> wrapper is skipped only as the first element; run ignores its end tag, so a
        // document with or without it gives the same value.
        if (name == u"plist" && m_open.empty() && !m_root)
            return;
        if (name == u"array" || name == u"dict") {
            // Depth counts open containers: with maxDepth 2, a dict inside an array is allowed,
            // but a third level fails.
            if (int(m_open.size()) >= m_maxDepth)
                m_failed = true;
            else
                m_open.push_back(Open{name == u"dict", {}, {}, {}});
            return;
        }
        const QString element = name.toString();
        // Reads through the end tag, so scalars never reach run's end-element branch; a child
        // element inside a scalar is an error.
        const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError()) {
            m_failed = true;
            return;
        }
        if (element == u"key") {
            takeKey(text);
            return;
        }
        if (element == u"true" || element == u"false") {
            place(QVariant(element == u"true"));
            return;
        }
        const std::optional<QVariant> value = scalarValue(element, text);
        if (value)
            place(*value);
        else
            m_failed = true;
    }

    void takeKey(const QString& text)
    {
        // A key is accepted only directly inside a dictionary that is not already waiting for a
        // value.
        if (m_open.empty() || !m_open.back().isDictionary || m_open.back().key)
            m_failed = true;
        else
            m_open.back().key = text;
    }

    void close()
    {
        if (m_open.empty() || m_open.back().key) {
            m_failed = true;
            return;
        }
        const QVariant value = m_open.back().value();
        m_open.pop_back();
        place(value);
    }

    // Puts a finished value where it belongs: the root, the array, or the key waiting.
    void place(const QVariant& value)
    {
        if (m_open.empty()) {
            // A second top-level value fails, so only one root is accepted.
            if (m_root)
                m_failed = true;
            m_root = value;
            return;
        }
        Open& parent = m_open.back();
        if (!parent.isDictionary) {
            parent.list.append(value);
        } else if (parent.key) {
            parent.map.insert(*parent.key, value);
            parent.key.reset();
        } else {
            // A value inside a dictionary with no key before it fails.
            m_failed = true;
        }
    }

    QXmlStreamReader m_xml;
    const int m_maxDepth;
    std::vector<Open> m_open;
    std::optional<QVariant> m_root;
    bool m_failed = false;
};

} // namespace

std::optional<QVariant> read(const QByteArray& bytes, int maxDepth)
{
    return Reader(bytes, maxDepth).run();
}

} // namespace XmlPlist
