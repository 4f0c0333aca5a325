#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class Exclusions;
class GlassButton;
class QVBoxLayout;

// The settings card's never-touch list: the paths Brimstack never lists or
// removes, added through one chooser of files and folders and removed one by
// one. It shows the list as the user defaults hold it.
class NeverTouchList : public QWidget
{
    Q_OBJECT

public:
    // Picks paths to add; an empty list when the user cancels.
    using Chooser = std::function<QStringList(QWidget* parent)>;

    // Shows and edits `exclusions`.
    NeverTouchList(Exclusions& exclusions, Chooser chooser, QWidget* parent = nullptr);

    const QStringList& exclusions() const { return m_exclusions; }
    GlassButton* addButton() const { return m_add; }
    // Reads the list again from the user defaults.
    void reload();
    void addChosen();
    void removeEntry(const QString& path);

private:
    void showRows();

    Exclusions& m_store;
    Chooser m_chooser;
    QStringList m_exclusions;
    GlassButton* m_add;
    QVBoxLayout* m_rows;
};
