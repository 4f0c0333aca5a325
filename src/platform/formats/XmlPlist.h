#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

// XML property lists read with Qt's XML stream reader, values as PropertyList
// describes them; no recursion, and nothing here asserts on any input.
namespace XmlPlist {

// The value inside <plist> (or the document's one value); nothing when the text is no
// well-formed property list or its arrays and dictionaries nest deeper than `maxDepth`.
std::optional<QVariant> read(const QByteArray& bytes, int maxDepth);

} // namespace XmlPlist
