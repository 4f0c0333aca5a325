/*
 * Reads property lists through the project's own binary and XML readers, and writes them through
 * libplist, which is opened from the system on the first write. parse picks a reader by the binary
 * header, read puts a bounded file read in front of it, and readDictionary and text narrow the
 * result to a dictionary or a string. write turns a QVariant tree into libplist nodes with
 * fromVariant, serialises the root and returns a copy of libplist's buffer. Every libplist call
 * goes through the one function table that plist() loads once.
 */
#include "platform/formats/PropertyList.h"

#include "platform/files/BoundedRead.h"
#include "platform/formats/BinaryPlist.h"
#include "platform/formats/XmlPlist.h"
#include "platform/libraries/SystemLibrary.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace PropertyList {

namespace {

// libplist's functions, looked up when the first list is written rather than at start.
struct Plist
{
    // Each pointer has the exact type of the libplist function it stands for, so resolve fills it
    // with the right signature; each stays null until load finds it.
    decltype(&plist_new_dict) newDict = nullptr;
    decltype(&plist_new_array) newArray = nullptr;
    decltype(&plist_new_string) newString = nullptr;
    decltype(&plist_new_bool) newBool = nullptr;
    decltype(&plist_new_uint) newUint = nullptr;
    decltype(&plist_new_real) newReal = nullptr;
    decltype(&plist_new_data) newData = nullptr;
    decltype(&plist_new_date) newDate = nullptr;
    decltype(&plist_dict_set_item) setItem = nullptr;
    decltype(&plist_array_append_item) appendItem = nullptr;
    decltype(&plist_to_xml) toXml = nullptr;
    decltype(&plist_to_bin) toBin = nullptr;
    decltype(&plist_free) free = nullptr;
    // True only when all thirteen functions above were found; plist() hands out no table without
    // it.
    bool loaded = false;
};

Plist load()
{
    // The && chain stops at the first symbol that cannot be resolved, so a single missing function
    // leaves `loaded` false and the later pointers null.
    SystemLibrary library(BRIMSTACK_LIBPLIST);
    Plist plist;
    plist.loaded = library.resolve(plist.newDict, "plist_new_dict")
                   && library.resolve(plist.newArray, "plist_new_array")
                   && library.resolve(plist.newString, "plist_new_string")
                   && library.resolve(plist.newBool, "plist_new_bool")
                   && library.resolve(plist.newUint, "plist_new_uint")
                   && library.resolve(plist.newReal, "plist_new_real")
                   && library.resolve(plist.newData, "plist_new_data")
                   && library.resolve(plist.newDate, "plist_new_date")
                   && library.resolve(plist.setItem, "plist_dict_set_item")
                   && library.resolve(plist.appendItem, "plist_array_append_item")
                   && library.resolve(plist.toXml, "plist_to_xml")
                   && library.resolve(plist.toBin, "plist_to_bin")
                   && library.resolve(plist.free, "plist_free");
    return plist;
}

// Null when libplist cannot be used: nothing can be written then.
const Plist* plist()
{
    // A function-local static is initialised once, on the first call, even across threads; a
    // failed load is kept too, so a missing library is not looked for again.
    static const Plist loaded = load();
    return loaded.loaded ? &loaded : nullptr;
}

// Dereferences plist() without checking it, so a PlistPtr may only be made after plist() was found
// non-null, as write does.
struct PlistFree
{
    void operator()(plist_t node) const { plist()->free(node); }
};
using PlistPtr = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistFree>;

// Property-list dates count seconds from 1 January 2001, UTC.
QDateTime referenceDate()
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
}

// Deeper nesting than any real property list; a deeper one is refused whole.
constexpr int kMaxDepth = 256;

// Declared ahead because it and the two container helpers below call one another for nested
// values.
plist_t fromVariant(const QVariant& value);

plist_t dictionaryFromVariant(const QVariantMap& map)
{
    plist_t dict = plist()->newDict();
    for (auto it = map.begin(); it != map.end(); ++it) {
        // A child with no plist form frees the partly built dictionary, with what was already set
        // in it, and returns null so the failure reaches the root.
        plist_t item = fromVariant(it.value());
        if (!item) {
            plist()->free(dict);
            return nullptr;
        }
        // Keys are passed as UTF-8; setItem takes the child into the dictionary, which frees it
        // along with the dictionary.
        plist()->setItem(dict, it.key().toUtf8().constData(), item);
    }
    return dict;
}

plist_t arrayFromVariant(const QVariantList& list)
{
    plist_t array = plist()->newArray();
    for (const QVariant& element : list) {
        plist_t item = fromVariant(element);
        // Same as for dictionaries: one element without a plist form discards the whole array.
        if (!item) {
            plist()->free(array);
            return nullptr;
        }
        plist()->appendItem(array, item);
    }
    return array;
}

plist_t fromVariant(const QVariant& value)
{
    // Anything not listed falls to the default and yields null, which aborts the whole write, so a
    // single unsupported value anywhere in the tree gives an empty result.
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return dictionaryFromVariant(value.toMap());
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return arrayFromVariant(value.toList());
    case QMetaType::QString:
        return plist()->newString(value.toString().toUtf8().constData());
    case QMetaType::Bool:
        return plist()->newBool(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // All four integer types are read through toLongLong and stored as libplist's unsigned
        // integer; 42 becomes 42.
        return plist()->newUint(uint64_t(value.toLongLong()));
    case QMetaType::Double:
        return plist()->newReal(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist()->newData(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        // Dates are split into whole seconds and microseconds after the 2001 reference: 1 January
        // 2001 00:00:01.250 UTC gives ms 1250, so 1 second and 250 × 1000 = 250000 microseconds.
        const qint64 ms = referenceDate().msecsTo(value.toDateTime());
        return plist()->newDate(int32_t(ms / 1000), int32_t(ms % 1000) * 1000);
    }
    default:
        return nullptr;
    }
}

} // namespace

std::optional<QVariant> parse(const QByteArray& bytes)
{
    // Read by our own bounded readers: libplist's parser recurses once per level, and
    // its string and key accessors abort the process on a NUL inside a string.
    if (bytes.startsWith("bplist00"))
        return BinaryPlist::read(bytes, kMaxDepth);
    // An empty array is refused here rather than handed to the XML reader.
    if (bytes.isEmpty())
        return std::nullopt;
    return XmlPlist::read(bytes, kMaxDepth);
}

std::optional<QVariant> read(const QString& path)
{
    // An application's Info.plist is a few hundred KB at most.
    const BoundedRead::Result read = BoundedRead::read(path, BoundedRead::Kind::propertyList);
    // Any failure of the bounded read gives nothing, just as a file that does not parse does.
    if (!read.ok())
        return std::nullopt;
    return parse(read.bytes);
}

QVariantMap readDictionary(const QString& path)
{
    const std::optional<QVariant> root = read(path);
    // A failed read and a root that is not a dictionary both come back as an empty map,
    // indistinguishable from an empty dictionary.
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return {};
    return root->toMap();
}

QByteArray write(const QVariant& value, Format format)
{
    // Checked first because fromVariant and the PlistPtr deleter both dereference plist()
    // unguarded.
    if (!plist())
        return {};
    plist_t root = fromVariant(value);
    if (!root)
        return {};
    // The root tree is freed when `owner` leaves scope, after serialisation has read it.
    const PlistPtr owner(root);
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == Format::Xml)
        plist()->toXml(root, &bytes, &length);
    else
        plist()->toBin(root, &bytes, &length);
    // libplist's output buffer is copied into the QByteArray and then released with std::free.
    const QByteArray result(bytes, qsizetype(length));
    std::free(bytes);
    return result;
}

std::optional<QString> text(const QVariantMap& dictionary, const QString& key)
{
    // A missing key gives an invalid QVariant, whose type is not QString, so a missing key and a
    // non-text value both give nothing.
    const QVariant value = dictionary.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace PropertyList
