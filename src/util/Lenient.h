#pragma once

#include <QStringView>
#include <QVariant>

#include <optional>

// Lenient readers of the figures tools, the kernel and files report. Every
// conversion to an integer is checked: NaN, infinity and values beyond 64 bits give
// nothing.
namespace Lenient {

// A number of any kind (a fraction cut toward zero), or a text that is a plain
// integer; nothing for anything else.
std::optional<qint64> integer(const QVariant& value);

// An optional sign followed by at least one digit and nothing else, within 64 bits.
std::optional<qint64> plainInteger(QStringView text);

// `value` cut toward zero.
std::optional<qint64> truncated(double value);

// `value` to the nearest whole number, halves away from zero.
std::optional<qint64> rounded(double value);

// `value` when it is a whole number within 64 bits (a JSON integer); nothing for a
// fraction, NaN, infinity or a value beyond 64 bits.
std::optional<qint64> wholeNumber(double value);

// `a` × `b` / `c` in integers (cut toward zero); nothing when the product or the
// quotient does not fit in 64 bits, or `c` is 0.
std::optional<qint64> scaled(qint64 a, qint64 b, qint64 c);

} // namespace Lenient
