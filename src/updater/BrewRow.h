#pragma once

#include "updater/BrewItem.h"

#include <QWidget>

class GlassButton;
class Spinner;

// An outdated Homebrew package: its app's icon or a cask/formula symbol, its name
// with tags, the installed and newest versions, and an Upgrade button (none for a
// pinned package or a name brew would not take as one; a progress indicator
// while it is being upgraded).
class BrewRow : public QWidget
{
    Q_OBJECT

public:
    // `disabled`: another upgrade runs, so the button is dimmed and does nothing.
    BrewRow(const BrewItem& item, bool busy, bool disabled, QWidget* parent = nullptr);

    // The name shown: the matched app's own name, else the package's.
    static QString displayName(const BrewItem& item);

    GlassButton* upgradeButton() const { return m_upgrade; }
    Spinner* spinner() const { return m_spinner; }

signals:
    void upgradeRequested();

private:
    QWidget* makeIcon(const BrewItem& item);

    GlassButton* m_upgrade = nullptr;
    Spinner* m_spinner = nullptr;
};
