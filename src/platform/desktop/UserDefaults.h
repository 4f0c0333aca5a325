#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The user defaults: one QSettings store (organisation and application "Brimstack").
// Keys and value types are those of the macOS user defaults (junkToTrash, exclusions, …).
// Made once by the app and handed to what reads or writes a setting; every call
// opens the store afresh, so two objects over one folder see each other's writes.
class UserDefaults
{
public:
    // The store in the user's configuration folder, as it is at each call.
    UserDefaults() = default;
    // The store in `folder`: the administrator helper reads the user's own store.
    explicit UserDefaults(QString folder);

    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    bool contains(const QString& key) const;

    // The folder the store lives in (its file is Brimstack/Brimstack.conf inside it).
    QString folder() const;

private:
    std::optional<QString> m_folder;
};
