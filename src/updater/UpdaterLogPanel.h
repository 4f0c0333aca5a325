#pragma once

#include <QTimer>
#include <QWidget>

class GlassButton;
class LogView;
class Spinner;
class TextLabel;
class UpdaterModel;

// The Homebrew log under the results, shown while there is a log or a command
// runs: "Homebrew is working…" with Stop, or "Homebrew log" with Clear, over the
// output kept scrolled to its end. For about a second after Clear takes Stop's
// place it does nothing.
class UpdaterLogPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int clearDelayMs = 1000;

    explicit UpdaterLogPanel(UpdaterModel& model, QWidget* parent = nullptr);

    // Clear does nothing yet: Stop was in its place a moment ago.
    bool isClearHeldBack() const { return m_clearDelay.isActive(); }

    TextLabel* title() const { return m_title; }
    GlassButton* stopButton() const { return m_stop; }
    GlassButton* clearButton() const { return m_clear; }
    LogView* log() const { return m_log; }

private:
    void refresh();

    UpdaterModel& m_model;
    Spinner* m_spinner;
    TextLabel* m_title;
    GlassButton* m_stop;
    GlassButton* m_clear;
    LogView* m_log;
    QTimer m_clearDelay;
    bool m_shownRunning = false;
};
