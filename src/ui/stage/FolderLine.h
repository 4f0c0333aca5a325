#pragma once

#include "ui/stage/FolderButtons.h"

#include <QWidget>

class TextLabel;

// The introduction's line of a module that scans one folder: the folder, after a
// prefix ("Folder: ~/Downloads", cut in the middle when too long), and "Change…",
// which opens the chooser at that folder and reports the one chosen.
class FolderLine : public QWidget
{
    Q_OBJECT

public:
    FolderLine(const QString& prefix, FolderButtons::Chooser choose, QWidget* parent = nullptr);

    void setFolder(const QString& path);
    TextLabel* label() const { return m_label; }

signals:
    void chosen(const QString& path);

private:
    QString m_prefix;
    QString m_folder;
    TextLabel* m_label;
};
