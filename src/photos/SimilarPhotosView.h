#pragma once

#include "photos/SimilarPhotosResults.h"
#include "ui/StageHost.h"

class GlassButton;
class SimilarPhotosModel;
class StrictnessPicker;
class TextLabel;

// The Similar Photos screen: the landing page with the folder and strictness,
// the scanning page, then the results. It owns its model, made anew for every
// visit of the module, and shows only what the model holds.
class SimilarPhotosView : public StageHost
{
    Q_OBJECT

public:
    using FolderChooser = SimilarPhotosResults::FolderChooser;

    // `chooseFolder` opens the folder picker (by default the platform's).
    explicit SimilarPhotosView(SimilarPhotosModel& model, FolderChooser chooseFolder = {}, QWidget* parent = nullptr);

    SimilarPhotosModel& model() const { return m_model; }
    // The landing page's folder line and quick folder buttons, while it is shown.
    TextLabel* folderLine() const { return m_folderLine; }
    const QList<GlassButton*>& folderButtons() const { return m_folderButtons; }
    StrictnessPicker* strictnessPicker() const { return m_strictness; }

private:
    enum class Stage { none, intro, scanning, results };

    void showState();
    void showStage(Stage kind, QWidget* stage);
    QWidget* makeIntro();
    QWidget* makeIntroOptions();
    QWidget* makeFolderRow();
    QWidget* makeQuickFolders();
    void showFolder();

    SimilarPhotosModel& m_model;
    FolderChooser m_chooseFolder;
    Stage m_kind = Stage::none;
    TextLabel* m_folderLine = nullptr;
    QList<GlassButton*> m_folderButtons;
    StrictnessPicker* m_strictness = nullptr;
};
