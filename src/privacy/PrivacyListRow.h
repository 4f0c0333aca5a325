#pragma once

#include "privacy/PrivListFile.h"

#include <QWidget>

// One recent-item list or shell history file: its tick, icon, label and path,
// size and a reveal button.
class PrivacyListRow : public QWidget
{
    Q_OBJECT

public:
    explicit PrivacyListRow(const PrivListFile& file, QWidget* parent = nullptr);

signals:
    void toggleRequested();
};
