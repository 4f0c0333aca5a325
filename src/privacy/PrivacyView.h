#pragma once

#include "ui/stage/StageHost.h"

class PrivacyModel;

// The Privacy screen: the introduction, the scan's progress, then the results.
// The app gives it a new model on every visit.
class PrivacyView : public StageHost
{
    Q_OBJECT

public:
    explicit PrivacyView(PrivacyModel& model, QWidget* parent = nullptr);

    PrivacyModel& model() const { return m_model; }

private:
    void showModelPhase();
    QWidget* makeIntro();

    PrivacyModel& m_model;
};
