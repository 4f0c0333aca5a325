#pragma once

#include <QObject>
#include <QString>

class UserDefaults;

// The preferences the module screens read: the junk-to-Trash choice (user default
// "junkToTrash", off unless the user turned it on) and whether Full Disk Access is
// granted (probed on creation and whenever the app becomes active). Made once by
// the app and handed to the screens. Main thread only.
class Preferences : public QObject
{
    Q_OBJECT

public:
    // The user default that holds the junk-to-Trash preference.
    static const QString junkToTrashKey;

    // Reads and stores the preference in `defaults`, which must outlive it.
    explicit Preferences(UserDefaults& defaults, QObject* parent = nullptr);

    bool junkToTrash() const { return m_junkToTrash; }
    // Stored in the user defaults on every assignment, also an unchanged one.
    void setJunkToTrash(bool toTrash);

    bool hasFDA() const { return m_hasFDA; }
    void setHasFDA(bool granted);

signals:
    void junkToTrashChanged();
    void hasFDAChanged();

private:
    UserDefaults& m_defaults;
    bool m_junkToTrash;
    bool m_hasFDA;
};
