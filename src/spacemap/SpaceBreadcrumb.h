#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class TextButton;

// The path of the map as a row of buttons, root first: the root shown as its
// path ("~" for the home folder), the folders below it by name, the current
// one emphasised. It scrolls sideways when it does not fit.
class SpaceBreadcrumb : public QWidget
{
    Q_OBJECT

public:
    explicit SpaceBreadcrumb(QWidget* parent = nullptr);

    void setPath(const QStringList& path);
    const QList<TextButton*>& buttons() const { return m_buttons; }

    // What element `index` of `path` reads.
    static QString labelFor(const QStringList& path, qsizetype index);

signals:
    void jumpRequested(qsizetype index);

private:
    QScrollArea* m_scroll;
    QHBoxLayout* m_row;
    QStringList m_path;
    QList<TextButton*> m_buttons;
};
