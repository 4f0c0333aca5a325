#pragma once

#include "spacemap/SpaceResults.h"
#include "ui/stage/StageHost.h"

class DozozEdorModel;

// The Dozoz Edor screen: the introduction until the first map is started, then
// the map for good (the model outlives the screen, measurements included).
class DozozEdorView : public StageHost
{
    Q_OBJECT

public:
    using FolderChooser = SpaceResults::FolderChooser;

    // `chooseFolder` opens the folder picker (by default the platform's).
    explicit DozozEdorView(DozozEdorModel& model, FolderChooser chooseFolder = {}, QWidget* parent = nullptr);

    SpaceResults* results() const;

private:
    QWidget* makeIntro();

    DozozEdorModel& m_model;
    FolderChooser m_chooseFolder;
};
