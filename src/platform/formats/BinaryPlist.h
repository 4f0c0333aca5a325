#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>
#include <vector>

// A binary property list ("bplist00"): objects, then a table of their offsets, then a
// 32-byte trailer. Every number read from the file is checked against the buffer
// before it is used; nothing here asserts or reads past the buffer on any input.
class BinaryPlist
{
public:
    explicit BinaryPlist(const QByteArray& bytes) : m_bytes(bytes) {}

    // The whole list as PropertyList describes it (a set reads as an array); nothing
    // when it is malformed, a dictionary key is no string, or containers nest deeper
    // than `maxDepth` or loop. An object shared by several containers is read once.
    static std::optional<QVariant> read(const QByteArray& bytes, int maxDepth);

    // Reads the trailer; false when its sizes, counts or offsets do not fit the buffer.
    bool readTrailer();

    quint64 objectCount() const { return m_objectCount; }
    quint64 topObject() const { return m_topObject; }

    // Where object `index` starts; nothing when that lies outside the object area.
    std::optional<quint64> objectOffset(quint64 index) const;

    struct Container
    {
        quint64 refsAt = 0;
        quint64 refCount = 0;
    };

    bool isContainer(quint64 offset) const;

    // The references held by the container at `offset` (a dictionary's keys, then its
    // values); nothing when they leave the object area.
    std::optional<Container> container(quint64 offset) const;

    quint64 ref(const Container& container, quint64 index) const;

    // The value of a scalar object (no array, set or dictionary) at `offset`, as
    // PropertyList describes it; nothing when it is malformed. Strings keep every
    // character, NUL included.
    std::optional<QVariant> scalar(quint64 offset) const;

    // Whether the object at `offset` is a string (a dictionary key must be one).
    bool isString(quint64 offset) const;

    bool isDictionary(quint64 offset) const;

private:
    static constexpr quint64 kHeaderSize = 8;
    static constexpr quint64 kTrailerSize = 32;

    int byteAt(quint64 at) const { return quint8(m_bytes.at(qsizetype(at))); }
    int typeAt(quint64 at) const { return byteAt(at) >> 4; }

    // `width` big-endian bytes at `at`; callers have checked they lie in the buffer.
    quint64 number(quint64 at, int width) const;

    // The length of the object at `offset` and where its payload starts: the low four
    // bits of its marker, or an integer object after it when they are all set.
    std::optional<std::pair<quint64, quint64>> lengthAndPayload(quint64 offset) const;

    std::optional<QVariant> objectValue(quint64 index, int depth, std::vector<std::optional<QVariant>>& done) const;
    std::optional<QVariant> containerValue(quint64 offset, int depth, std::vector<std::optional<QVariant>>& done) const;

    // Whether `count` bytes from `at` lie inside the object area.
    bool fits(quint64 at, quint64 count) const { return at <= m_tableOffset && count <= m_tableOffset - at; }

    const QByteArray& m_bytes;
    int m_offsetSize = 0;
    quint64 m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_topObject = 0;
    quint64 m_tableOffset = 0;
    int m_maxDepth = 0;
};
