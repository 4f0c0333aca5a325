#pragma once

#include "largefiles/LargeFilesResults.h"
#include "ui/stage/StageHost.h"

#include <QPointer>

class FolderLine;
class LargeFilesModel;
class TextLabel;

// The Large & Old Files screen: the introduction with the folder to scan, the
// progress screen, then the filterable list of large files.
class LargeFilesView : public StageHost
{
    Q_OBJECT

public:
    using FolderChooser = LargeFilesResults::FolderChooser;

    // `chooseFolder` opens the folder picker (by default the platform's).
    LargeFilesView(LargeFilesModel& model, FolderChooser chooseFolder = {}, QWidget* parent = nullptr);

    // The introduction's folder line ("Scanning: ~"), while it is shown.
    TextLabel* folderLine() const;

private:
    QWidget* makeIntro();
    QString progressText() const;

    LargeFilesModel& m_model;
    FolderChooser m_chooseFolder;
    QPointer<FolderLine> m_folderLine;
};
