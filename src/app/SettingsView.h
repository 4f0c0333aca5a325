#pragma once

#include "app/NeverTouchList.h"

#include <QWidget>

class Exclusions;
class GeneralSettings;
class Preferences;
class StorageHistory;
class ToggleRow;

// The Settings screen: the junk-to-Trash preference, the never-touch list,
// opening at login, the low-disk alert, Full Disk Access and the version.
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    // Edits `preferences`, `exclusions` and the low-disk threshold of `history`.
    // `chooser` picks the paths to add to the never-touch list; by default the
    // chooser of files and folders.
    SettingsView(Preferences& preferences, Exclusions& exclusions, StorageHistory& history,
                 NeverTouchList::Chooser chooser = {}, QWidget* parent = nullptr);

    ToggleRow* junkToTrashToggle() const { return m_junkToTrash; }
    NeverTouchList* neverTouch() const { return m_neverTouch; }
    GeneralSettings* general() const { return m_general; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* safetyCard();

    Preferences& m_preferences;
    ToggleRow* m_junkToTrash = nullptr;
    NeverTouchList* m_neverTouch;
    GeneralSettings* m_general;
};
