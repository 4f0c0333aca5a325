#pragma once

#include "ui/stage/Module.h"

#include <QWidget>

#include <optional>

class ActionCircle;
class QHBoxLayout;

// The action strip under a result list: leading views at the left edge and
// the module's round action button in the middle, on a darkened translucent
// band with a hairline along its top. Disabling the action leaves the leading
// views usable.
class BottomBar : public QWidget
{
    Q_OBJECT

public:
    BottomBar(Module module, const QString& title, const std::optional<QString>& subtitle, bool disabled,
              QWidget* parent = nullptr);

    // Appends a view to the leading row (the bar takes ownership).
    void addLeading(QWidget* view);
    void setTitle(const QString& title);
    void setSubtitle(const std::optional<QString>& subtitle);
    bool isActionDisabled() const;
    void setActionDisabled(bool disabled);

    ActionCircle* actionCircle() const { return m_action; }

signals:
    void actionClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ActionCircle* m_action;
    QHBoxLayout* m_leading;
};
