#pragma once

#include "updater/AppcastItem.h"
#include "updater/UpdaterApp.h"
#include "updater/UpdaterRowParts.h"

#include <QWidget>

class GlassButton;

// An installed app with a newer release in its feed: name and tags, the installed
// and new versions with the release date, and buttons for the release notes and
// the download (each opens its link in the browser, web addresses only).
class UpdateRow : public QWidget
{
    Q_OBJECT

public:
    UpdateRow(const UpdaterApp& app, const AppcastItem& item, UpdaterRowParts::LinkOpener open,
              QWidget* parent = nullptr);

    // Absent when the release has no such link.
    GlassButton* releaseNotesButton() const { return m_notes; }
    GlassButton* downloadButton() const { return m_download; }

private:
    GlassButton* m_notes = nullptr;
    GlassButton* m_download = nullptr;
};
