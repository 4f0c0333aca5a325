#pragma once

#include "ui/stage/Module.h"

#include <QWidget>

class HeroIcon;
class MessageLine;
class QHBoxLayout;
class TextLabel;

// The header of every module screen: the module's icon tile, a title that
// shrinks to 75 % before it is cut, a subtitle of at most two lines, the
// screen's one-line message under it while there is one, and trailing views
// kept at their natural size.
class ModuleHeader : public QWidget
{
    Q_OBJECT

public:
    ModuleHeader(Module module, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    QString subtitle() const;
    void setSubtitle(const QString& subtitle);
    // The screen's message line (see MessageLine); an empty text hides it.
    void setMessage(const QString& message);
    // Appends a view to the trailing row (the header takes ownership).
    void addTrailing(QWidget* view);

    HeroIcon* icon() const { return m_icon; }
    TextLabel* titleLabel() const { return m_title; }
    TextLabel* subtitleLabel() const { return m_subtitle; }
    MessageLine* messageLine() const { return m_message; }

private:
    HeroIcon* m_icon;
    TextLabel* m_title;
    TextLabel* m_subtitle;
    MessageLine* m_message;
    QHBoxLayout* m_trailing;
};
