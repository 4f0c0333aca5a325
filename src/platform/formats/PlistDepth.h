#pragma once

#include <QByteArray>

// How deep a property list's arrays and dictionaries nest, measured without
// recursion, before a recursive parser is trusted with it.
namespace PlistDepth {

// True when `bytes` is a well-formed XML or binary property list whose arrays,
// dictionaries (and, in the binary form, sets) nest at most `maxDepth` deep. False
// for deeper nesting, malformed XML, and a binary list whose offsets, counts or
// references leave the buffer or loop back on themselves.
bool withinLimit(const QByteArray& bytes, int maxDepth);

} // namespace PlistDepth
