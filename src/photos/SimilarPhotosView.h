#pragma once

#include "photos/SimilarPhotosResults.h"
#include "ui/stage/StageHost.h"

#include <QPointer>

class FolderLine;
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
    // The landing page's folder line, quick folder buttons and strictness, while
    // it is shown.
    TextLabel* folderLine() const;
    QList<GlassButton*> folderButtons() const;
    StrictnessPicker* strictnessPicker() const;

private:
    bool onIntro() const;
    QWidget* makeIntro();
    QWidget* makeIntroOptions();
    QWidget* makeQuickFolders();
    void showFolder();

    SimilarPhotosModel& m_model;
    FolderChooser m_chooseFolder;
    QPointer<FolderLine> m_folderLine;
    QList<GlassButton*> m_folderButtons;
    QPointer<StrictnessPicker> m_strictness;
};
