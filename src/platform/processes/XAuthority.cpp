/*
 * Reads the entries of an X authority file in the layout libXau writes, picks the cookie a client
 * would show, and names which file a process uses. find() walks the entries in order through
 * Fields, a cursor over the file's bytes, and stops at the first match or at the first entry cut
 * short.
 */
#include "platform/processes/XAuthority.h"

namespace XAuthority {

namespace {

// A big-endian 16-bit length and as many bytes, as libXau writes each field.
class Fields
{
public:
    // Keeps a reference, not a copy: the bytes must outlive the cursor, as the caller's file does
    // in find().
    explicit Fields(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }

    // Example: bytes 0x01 0x00 read as 256, familyLocal.
    std::optional<uint16_t> number()
    {
        // Fewer than two bytes left gives nothing, and the position stays.
        if (m_bytes.size() - m_at < 2)
            return std::nullopt;
        const auto high = uint8_t(m_bytes[m_at]);
        const auto low = uint8_t(m_bytes[m_at + 1]);
        m_at += 2;
        return uint16_t(high << 8 | low);
    }

    // Nothing when the length runs past the end of the file.
    std::optional<QByteArray> counted()
    {
        const std::optional<uint16_t> length = number();
        // A length of 300 with 100 bytes left gives nothing rather than a shorter field.
        if (!length || m_bytes.size() - m_at < *length)
            return std::nullopt;
        const QByteArray field = m_bytes.mid(m_at, *length);
        m_at += *length;
        return field;
    }

    bool atEnd() const { return m_at >= m_bytes.size(); }

private:
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
};

const QByteArray magicCookie = QByteArrayLiteral("MIT-MAGIC-COOKIE-1");

} // namespace

std::optional<Cookie> find(const QByteArray& file, uint16_t family, const QByteArray& address,
                           const QByteArray& number)
{
    Fields fields(file);
    for (int entry = 0; entry < maxEntries && !fields.atEnd(); ++entry) {
        const std::optional<uint16_t> entryFamily = fields.number();
        const std::optional<QByteArray> entryAddress = fields.counted();
        const std::optional<QByteArray> entryNumber = fields.counted();
        const std::optional<QByteArray> name = fields.counted();
        const std::optional<QByteArray> data = fields.counted();
        // An entry cut short ends the search with nothing; no entry after it is read.
        if (!entryFamily || !entryAddress || !entryNumber || !name || !data)
            return std::nullopt;
        // A wild entry fits any host; otherwise family and address must both be equal.
        const bool host = *entryFamily == familyWild || (*entryFamily == family && *entryAddress == address);
        // An entry with no display number fits every display.
        const bool display = entryNumber->isEmpty() || *entryNumber == number;
        // Entries holding any other kind of cookie are passed over.
        if (host && display && *name == magicCookie)
            return Cookie{*name, *data};
    }
    return std::nullopt;
}

QString fileOf(const QString& xauthority, const QString& home)
{
    if (!xauthority.isEmpty())
        return xauthority;
    if (!home.isEmpty())
        return home + QStringLiteral("/.Xauthority");
    return {};
}

} // namespace XAuthority
