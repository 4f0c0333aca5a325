#pragma once

#include "duplicates/DupResults.h"
#include "ui/stage/StageHost.h"

#include <QPointer>

class DuplicatesModel;
class FolderLine;
class TextLabel;

// The Duplicates screen: the introduction with the folder to search, the progress
// screen, then the groups of identical files. Everything it shows comes from the
// model.
class DuplicatesView : public StageHost
{
    Q_OBJECT

public:
    using FolderChooser = DupResults::FolderChooser;

    // `chooseFolder` opens the folder picker (by default the platform's).
    explicit DuplicatesView(DuplicatesModel& model, FolderChooser chooseFolder = {}, QWidget* parent = nullptr);

    // The introduction's folder line ("Folder: ~/Downloads"), while it is shown.
    TextLabel* folderLine() const;

private:
    QWidget* makeIntro();

    DuplicatesModel& m_model;
    FolderChooser m_chooseFolder;
    QPointer<FolderLine> m_folderLine;
};
