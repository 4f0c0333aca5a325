#pragma once

#include <QWidget>

class ChipPicker;
class Preferences;
class QHBoxLayout;
class StorageHistory;
class TextLabel;
class ToggleRow;

// The settings card's general part: opening at login, the low-disk alert's
// threshold, whether Full Disk Access is granted, and the version line.
class GeneralSettings : public QWidget
{
    Q_OBJECT

public:
    // Edits the low-disk threshold `history` keeps; shows the access `preferences` know of.
    GeneralSettings(Preferences& preferences, StorageHistory& history, QWidget* parent = nullptr);

    ToggleRow* loginToggle() const { return m_login; }
    // The message of the last failed login-item change; empty when none.
    QString loginError() const;
    ChipPicker* lowDiskPicker() const { return m_lowDisk; }
    QWidget* accessRow() const { return m_access; }
    TextLabel* versionLine() const { return m_version; }

    static QString versionText();

private:
    void setLaunchAtLogin(bool enabled);
    QWidget* lowDiskRow();
    void showAccess();

    Preferences& m_preferences;
    StorageHistory& m_history;
    ToggleRow* m_login;
    TextLabel* m_loginError;
    ChipPicker* m_lowDisk = nullptr;
    QWidget* m_access = nullptr;
    QHBoxLayout* m_accessLayout = nullptr;
    TextLabel* m_version;
};
