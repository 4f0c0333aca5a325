#pragma once

#include "hardware/HardwareCard.h"

#include <QDateTime>
#include <QTimer>

#include <functional>

class FillBar;
class GlassButton;
class HardwareModel;
class TextLabel;
struct SpeedResult;

// "Internet speed": the test's introduction, its progress while it runs, or the
// last result with its responsiveness rating; the last failure under it.
class SpeedCard : public HardwareCard
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    SpeedCard(HardwareModel& model, Clock now, QWidget* parent = nullptr);

    GlassButton* testButton() const { return m_button; }

    // One tile: the symbol, the label over the figure in Mbps.
    static QWidget* speedTile(const QString& label, double value, const QString& icon, const QColor& tint);
    static QColor tint() { return QColor(56, 189, 248); }

private:
    void showState();
    void showProgress();
    double elapsedSeconds() const;
    QWidget* progressBlock();
    QWidget* resultBlock(const SpeedResult& result) const;

    HardwareModel& m_model;
    Clock m_now;
    GlassButton* m_button;
    QWidget* m_state; // the intro, the progress or the result, and the error
    QTimer m_progressTimer;
    FillBar* m_progressBar = nullptr;
    TextLabel* m_progressText = nullptr;
};
