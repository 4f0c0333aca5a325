#include "updater/AppcastParser.h"
#include "util/Lenient.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <array>
#include <memory>

namespace AppcastParser {

namespace {

// The ways feeds write dates, tried in this order (Unicode date patterns).
constexpr std::array<const char16_t*, 11> kDateFormats = {
    u"EEE, dd MMM yyyy HH:mm:ss Z",
    u"EEE, dd MMM yyyy HH:mm:ss zzz",
    u"EEE, d MMM yyyy HH:mm:ss Z",
    u"EEE, d MMM yyyy HH:mm:ss zzz",
    u"dd MMM yyyy HH:mm:ss Z",
    u"EEE, dd MMM yyyy HH:mm Z",
    u"yyyy-MM-dd'T'HH:mm:ssZ",
    u"yyyy-MM-dd HH:mm:ss Z",
    u"yyyy-MM-dd HH:mm:ss",
    u"yyyy-MM-dd",
    u"EEEE, MMMM d, yyyy HH:mm:ss Z",
};

using Formatters = std::array<std::unique_ptr<icu::SimpleDateFormat>, kDateFormats.size()>;

// English names whatever the user's language, the system's time zone for patterns
// without a zone, and strict fields. Made once per thread: ICU formatters are
// costly to build and not to be shared between threads.
const Formatters& formatters()
{
    thread_local const Formatters made = [] {
        Formatters list;
        const icu::Locale posix("en_US_POSIX");
        for (std::size_t i = 0; i < kDateFormats.size(); ++i) {
            UErrorCode status = U_ZERO_ERROR;
            auto formatter = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(kDateFormats[i]), posix, status);
            if (U_FAILURE(status))
                continue;
            formatter->setLenient(false);
            list[i] = std::move(formatter);
        }
        return list;
    }();
    return made;
}

// The whole text read by one pattern.
std::optional<QDateTime> readWith(const icu::SimpleDateFormat& formatter, const icu::UnicodeString& text)
{
    icu::ParsePosition position(0);
    const UDate when = formatter.parse(text, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != text.length())
        return std::nullopt;
    const std::optional<qint64> msecs = Lenient::truncated(when);
    if (!msecs)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*msecs, QTimeZone::utc());
}

// Internet date and time: full date, "T", time with seconds, and a zone.
std::optional<QDateTime> readInternetDateTime(const QString& text)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:?\\d{2})$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const QDateTime when = QDateTime::fromString(text, Qt::ISODate);
    return when.isValid() ? std::optional(when.toUTC()) : std::nullopt;
}

} // namespace

std::optional<QDateTime> parseDate(const QString& text)
{
    const icu::UnicodeString unicodeText(reinterpret_cast<const char16_t*>(text.utf16()),
                                         static_cast<int32_t>(text.size()));
    for (const auto& formatter : formatters()) {
        if (!formatter)
            continue;
        if (std::optional<QDateTime> when = readWith(*formatter, unicodeText))
            return when;
    }
    return readInternetDateTime(text);
}

} // namespace AppcastParser
