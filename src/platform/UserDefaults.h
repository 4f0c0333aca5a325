#pragma once

#include <QVariant>

// The user defaults: one QSettings store (organisation and application "Brimstack").
// Keys and value types are the same as the text's user-defaults keys.
namespace UserDefaults {

QVariant value(const QString& key, const QVariant& fallback = {});
void setValue(const QString& key, const QVariant& value);
void remove(const QString& key);
bool contains(const QString& key);

} // namespace UserDefaults
