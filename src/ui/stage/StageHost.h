#pragma once

#include "ui/stage/Module.h"
#include "util/ScanPhase.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// Shows one stage at a time: a module screen, or a step of one (introduction,
// scanning, results…). A new stage takes the old one's place at once; the old
// one leaves sight and is deleted later, since it may be the sender of the
// signal that brought the change.
//
// A module screen says once how each of its steps is made, then only which step
// its model's phase asks for; a step already on screen is not made again:
//
//     FooView::FooView(FooModel& model, QWidget* parent)
//         : StageHost(parent)
//         , m_model(model)
//     {
//         setSteps({.intro = [this] { return makeIntro(); },
//                   .scanning = {Module::foo, QStringLiteral("Looking…"), [this] { return m_model.status(); }},
//                   .results = [this] { return new FooResults(m_model); }});
//         connect(&m_model, &FooModel::phaseChanged, this, &FooView::showModelPhase);
//         connect(&m_model, &FooModel::statusChanged, this, &StageHost::refreshScanningDetail);
//         showModelPhase(); // showPhase(m_model.phase())
//     }
class StageHost : public QWidget
{
    Q_OBJECT

public:
    enum class Step { none, intro, scanning, results, done };

    // The scanning step is the kit's ScanningView: the module's ring, a title and
    // a detail line read from the model; or, given `own`, a screen of the module's.
    struct Scanning
    {
        Module module = {};
        QString title = {};
        std::function<QString()> detail = {};
        std::function<QWidget*()> own = {};
    };

    // How each step is made; a screen leaves out the steps it does not have.
    struct Steps
    {
        std::function<QWidget*()> intro = {};
        Scanning scanning = {};
        std::function<QWidget*()> results = {};
        std::function<QWidget*()> done = {};
    };

    explicit StageHost(QWidget* parent = nullptr);

    QWidget* stage() const { return m_stage; }
    // Takes ownership of `stage`, a screen that is none of the steps.
    void setStage(QWidget* stage);

    void setSteps(Steps steps);
    Step step() const { return m_step; }
    // Shows `step` unless it is on screen already; a scanning step on screen reads
    // its detail line again.
    void showStep(Step step);
    // The step of a scanning module's phase; a later scan shows `whileRescanning`.
    void showPhase(ScanPhase phase, Step whileRescanning = Step::scanning);
    // Makes the step on screen anew, for what it shows has changed.
    void remakeStep();
    // Reads the scanning step's detail line again, while that step is shown.
    void refreshScanningDetail();

private:
    QWidget* make(Step step) const;

    QPointer<QWidget> m_stage;
    Steps m_steps;
    Step m_step = Step::none;
};
