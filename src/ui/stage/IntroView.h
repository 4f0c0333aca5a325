#pragma once

#include "ui/stage/Module.h"

#include <QStringList>
#include <QWidget>

class ActionCircle;
class TextLabel;

// A module's landing screen before its first scan: the module's large icon
// tile beside a headline whose accent words are tinted, a text, check-marked
// bullet points and optional extra content, with a round action button below.
class IntroView : public QWidget
{
    Q_OBJECT

public:
    IntroView(Module module, const QString& accent, const QString& headline, const QString& text,
              const QStringList& bullets, const QString& actionTitle, QWidget* extra = nullptr,
              QWidget* parent = nullptr);

    TextLabel* headlineLabel() const { return m_headline; }
    ActionCircle* actionCircle() const { return m_action; }

signals:
    void actionClicked();

private:
    QWidget* textColumn(Module module, const QString& accent, const QString& headline, const QString& text,
                        const QStringList& bullets, QWidget* extra);

    TextLabel* m_headline = nullptr;
    ActionCircle* m_action = nullptr;
};
