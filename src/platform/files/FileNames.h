#pragma once

#include <QByteArrayView>

namespace FileNames {

// Whether a file name as the system stores it (bytes) reads back to the same bytes
// once decoded. A name that is no valid UTF-8 decodes with U+FFFD in place of its
// bad bytes, so it cannot be named again from its text, and acting on that text
// would reach another file or none: listings skip such names.
bool isFaithful(QByteArrayView raw);

} // namespace FileNames
