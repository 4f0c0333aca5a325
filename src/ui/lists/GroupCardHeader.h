#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class CheckBox;
class IconButton;
class QHBoxLayout;
class TextLabel;

// The header of a card that holds a group of removable items: a select-all check
// box, the group's symbol on a tinted tile, its title with tags, a detail line and
// an optional warning under it, the group's total and a chevron that expands the
// card. It shows what it is told; presses go back as signals.
class GroupCardHeader : public QWidget
{
    Q_OBJECT

public:
    struct Tag
    {
        QString text;
        QColor color;
    };

    GroupCardHeader(const QString& symbol, const QString& title, const QColor& tint, QWidget* parent = nullptr);

    // The check box: on, mixed, and whether there is anything to tick.
    void setChecks(bool on, bool mixed, bool enabled);
    // Tags after the title, replacing the earlier ones.
    void setTags(const QList<Tag>& tags);
    void setDetail(const QString& text, const QColor& color);
    // A warning line under the detail; none hides it.
    void setWarning(const std::optional<QString>& warning);
    void setTotal(const QString& text, const QColor& color);
    // The chevron points up while expanded; dimmed and inert when not enabled.
    void setExpansion(bool expanded, bool enabled);

    CheckBox* checkBox() const { return m_check; }
    IconButton* expandButton() const { return m_expand; }
    TextLabel* detailLabel() const { return m_detail; }
    TextLabel* warningLabel() const { return m_warning; }
    TextLabel* totalLabel() const { return m_total; }
    QStringList tagTexts() const;

signals:
    void checkClicked();
    void expandClicked();

private:
    CheckBox* m_check;
    QHBoxLayout* m_tags;
    QList<Tag> m_shownTags;
    TextLabel* m_detail;
    TextLabel* m_warning;
    TextLabel* m_total;
    IconButton* m_expand;
};
