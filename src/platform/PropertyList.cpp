/*
 * Converts property lists to and from QVariant trees through libplist: dictionaries become
 * QVariantMap, arrays QVariantList, integers qint64, dates QDateTime and data QByteArray. Reading
 * accepts only a regular file of at most 4 MB and checks nesting depth before libplist parses the
 * bytes. The conversion then recurses with the same depth limit and drops the whole tree when
 * nesting goes too deep. Writing builds a libplist tree, owned by a unique_ptr, and serialises it;
 * any value with no property-list type gives an empty result.
 */
#include "platform/PropertyList.h"

#include "platform/PlistDepth.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>

namespace PropertyList {

namespace {

// Deleter for PlistPtr, so a parsed or built root, with every node under it, is freed by
// plist_free on each return path.
struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistFree>;

// Larger than any real property list (an application's Info.plist is a few hundred
// KB at most); not even read.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

// Property-list dates count seconds from 1 January 2001, UTC.
QDateTime referenceDate()
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
}

// Copies a libplist-allocated UTF-8 string into a QString and releases it with free; the caller
// must not use `text` afterwards.
QString takeString(char* text)
{
    const QString result = QString::fromUtf8(text);
    std::free(text);
    return result;
}

// Deeper nesting than any real property list; a deeper one is refused whole rather
// than converted with a stack that grows with it.
constexpr int kMaxDepth = 256;

std::optional<QVariant> toVariant(plist_t node, int depth);

std::optional<QVariant> dictionaryToVariant(plist_t node, int depth)
{
    QVariantMap map;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node, &iter);
    // With no iterator there are no entries to walk, so an empty map is returned.
    if (!iter)
        return map;
    bool complete = true;
    while (complete) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iter, &key, &value);
        // The iterator signals the end by leaving `value` null; the key may still have been set,
        // so it is freed here.
        if (!value) {
            std::free(key);
            break;
        }
        const QString name = takeString(key);
        // Children get the same depth: toVariant adds one only when it enters a container, so
        // depth counts containers, not scalar levels.
        std::optional<QVariant> converted = toVariant(value, depth);
        if (converted)
            map.insert(name, *converted);
        // A child refused for depth ends the loop and turns the whole dictionary into nothing, so
        // a partial map is never returned.
        complete = converted.has_value();
    }
    std::free(iter);
    return complete ? std::optional<QVariant>(map) : std::nullopt;
}

std::optional<QVariant> arrayToVariant(plist_t node, int depth)
{
    QVariantList list;
    const uint32_t count = plist_array_get_size(node);
    for (uint32_t i = 0; i < count; ++i) {
        // Items are fetched by index, and the first one refused makes the whole array nothing.
        std::optional<QVariant> converted = toVariant(plist_array_get_item(node, i), depth);
        if (!converted)
            return std::nullopt;
        list.append(*converted);
    }
    return list;
}

QVariant scalarToVariant(plist_t node)
{
    // A node type not handled here becomes an invalid QVariant rather than a failure, so it still
    // holds its key or index in the result.
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        return takeString(text);
    }
    case PLIST_KEY: {
        char* text = nullptr;
        plist_get_key_val(node, &text);
        return takeString(text);
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        // Negative integers are stored as their 64-bit two's complement.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // The cast restores the sign: a stored 0xFFFFFFFFFFFFFFFF comes back as -1.
        return qint64(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // Joined at millisecond precision: sec 1 and usec 1500 give 1001 ms after the reference
        // date, and sub-millisecond parts are dropped.
        return referenceDate().addMSecs(qint64(sec) * 1000 + usec / 1000);
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        const QByteArray result(bytes, qsizetype(length));
        std::free(bytes);
        return result;
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return qint64(value);
    }
    default:
        return {};
    }
}

// `node` inside `depth` containers; nothing when containers nest more than kMaxDepth
// deep.
std::optional<QVariant> toVariant(plist_t node, int depth)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT:
        // At kMaxDepth containers already entered, another dictionary or array is refused, so the
        // recursion never goes deeper than 256 levels.
        return depth < kMaxDepth ? dictionaryToVariant(node, depth + 1) : std::nullopt;
    case PLIST_ARRAY:
        return depth < kMaxDepth ? arrayToVariant(node, depth + 1) : std::nullopt;
    default:
        return scalarToVariant(node);
    }
}

plist_t fromVariant(const QVariant& value);

plist_t dictionaryFromVariant(const QVariantMap& map)
{
    // Built bottom-up: each child is created first and then handed to the container, which owns it
    // from then on; when a child fails, the partial container is freed whole.
    plist_t dict = plist_new_dict();
    for (auto it = map.begin(); it != map.end(); ++it) {
        plist_t item = fromVariant(it.value());
        if (!item) {
            plist_free(dict);
            return nullptr;
        }
        plist_dict_set_item(dict, it.key().toUtf8().constData(), item);
    }
    return dict;
}

plist_t arrayFromVariant(const QVariantList& list)
{
    plist_t array = plist_new_array();
    for (const QVariant& element : list) {
        plist_t item = fromVariant(element);
        if (!item) {
            plist_free(array);
            return nullptr;
        }
        plist_array_append_item(array, item);
    }
    return array;
}

plist_t fromVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return dictionaryFromVariant(value.toMap());
    case QMetaType::QVariantList:
    // A QStringList goes through toList, so each of its strings becomes a string node.
    case QMetaType::QStringList:
        return arrayFromVariant(value.toList());
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Every integer kind is stored as its signed 64-bit value, which matches reading, where
        // PLIST_UINT is cast back to qint64.
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::Double:
        return plist_new_real(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        // Split into whole seconds and microseconds since the reference date: 1500 ms after it
        // gives sec 1, usec 500000.
        const qint64 ms = referenceDate().msecsTo(value.toDateTime());
        return plist_new_date(int32_t(ms / 1000), int32_t(ms % 1000) * 1000);
    }
    default:
        // A type with no property-list form returns nullptr, which makes each enclosing container
        // free itself, so the whole conversion fails.
        return nullptr;
    }
}

} // namespace

std::optional<QVariant> parse(const QByteArray& bytes)
{
    // Empty input and anything longer than libplist's 32-bit length are refused before the cast
    // below.
    if (bytes.isEmpty() || quint64(bytes.size()) > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    // libplist recurses once per level both while parsing and while freeing; a deep
    // enough file would overflow the stack before the conversion below could refuse it.
    if (!PlistDepth::withinLimit(bytes, kMaxDepth))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    // The owner frees the parsed tree once conversion ends; the result holds copied strings and
    // bytes, not libplist nodes.
    const PlistPtr owner(root);
    return toVariant(root, 0);
}

std::optional<QVariant> read(const QString& path)
{
    // Only regular files: reading a FIFO or a device named like a plist would block.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    // The size is checked before reading, so an oversized file is never loaded.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return std::nullopt;
    // Read one byte past the limit, in case the file grew since it was opened.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        return std::nullopt;
    return parse(bytes);
}

QVariantMap readDictionary(const QString& path)
{
    const std::optional<QVariant> root = read(path);
    // An unreadable file or a root that is not a dictionary gives an empty map, the same as an
    // empty dictionary would.
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return {};
    return root->toMap();
}

QByteArray write(const QVariant& value, Format format)
{
    // A value containing any unsupported type yields nullptr here and an empty byte array.
    plist_t root = fromVariant(value);
    if (!root)
        return {};
    const PlistPtr owner(root);
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == Format::Xml)
        plist_to_xml(root, &bytes, &length);
    else
        plist_to_bin(root, &bytes, &length);
    // length starts at 0, so if nothing is serialised the result is empty; the bytes are copied,
    // then released with free.
    const QByteArray result(bytes, qsizetype(length));
    std::free(bytes);
    return result;
}

} // namespace PropertyList
