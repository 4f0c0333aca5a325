#pragma once

#include <QVariant>

// The user defaults: one QSettings store (organisation and application "Brimstack").
// Keys and value types are those of the macOS user defaults (junkToTrash, exclusions, …).
namespace UserDefaults {

QVariant value(const QString& key, const QVariant& fallback = {});
void setValue(const QString& key, const QVariant& value);
void remove(const QString& key);
bool contains(const QString& key);

// The folder the store lives in (its file is Brimstack/Brimstack.conf inside it), and
// a way to read another one: the administrator helper reads the user's own store.
QString folder();
void useFolder(const QString& path);

} // namespace UserDefaults
