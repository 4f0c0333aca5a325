#pragma once

#include <QVariant>

// The user defaults: one QSettings store (organisation and application "Brimstack").
// Keys and value types are those of the macOS user defaults (junkToTrash, exclusions, …).
namespace UserDefaults {

QVariant value(const QString& key, const QVariant& fallback = {});
void setValue(const QString& key, const QVariant& value);
void remove(const QString& key);
bool contains(const QString& key);

} // namespace UserDefaults
