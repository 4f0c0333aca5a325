/*
 * Converts doubles, texts and variants to checked 64-bit integers. truncated does the range test
 * that rounded and wholeNumber build on. integer dispatches on the variant's type to plainInteger,
 * an unsigned range check, truncation or a plain conversion. scaled multiplies with an overflow
 * check before dividing.
 */
#include "util/Lenient.h"

#include <cmath>
#include <limits>

namespace Lenient {

namespace {

// 2^63: the first double past the signed 64-bit range; -2^63 is still inside.
constexpr double twoTo63 = 9223372036854775808.0;

// Only these types are numbers here: a bool or a text gives nothing from integer.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<qint64> truncated(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double whole = std::trunc(value);
    // -2^63 converts exactly, while 2^63 and above would overflow qint64, so they give nothing.
    if (whole < -twoTo63 || whole >= twoTo63)
        return std::nullopt;
    return qint64(whole);
}

std::optional<qint64> rounded(double value)
{
    return truncated(std::round(value));
}

std::optional<qint64> wholeNumber(double value)
{
    const std::optional<qint64> whole = truncated(value);
    // The round trip rejects fractions: 2.5 truncates to 2, and 2.0 differs from 2.5.
    return whole && double(*whole) == value ? whole : std::nullopt;
}

std::optional<qint64> plainInteger(QStringView text)
{
    QStringView digits = text;
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // toLongLong accepts a leading '-' but not '+'.
    const qint64 value = (text.startsWith(u'+') ? digits : text).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<qint64> integer(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return plainInteger(value.toString());
    // Values above the signed maximum would wrap to negatives in toLongLong.
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
        const quint64 u = value.toULongLong();
        if (u > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return truncated(value.toDouble());
    if (isNumber(value))
        return value.toLongLong();
    return std::nullopt;
}

std::optional<qint64> scaled(qint64 a, qint64 b, qint64 c)
{
    qint64 product = 0;
    if (c == 0 || qMulOverflow(a, b, &product))
        return std::nullopt;
    // The minimum divided by -1 is 2^63, one past the maximum.
    if (product == std::numeric_limits<qint64>::min() && c == -1)
        return std::nullopt;
    return product / c;
}

} // namespace Lenient
