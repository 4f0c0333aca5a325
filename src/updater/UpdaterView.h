#pragma once

#include "ui/stage/Navigate.h"
#include "updater/BrewItem.h"
#include "updater/UpdaterRowParts.h"
#include "ui/stage/StageHost.h"

#include <functional>

class UpdaterModel;

// The App Updater screen: the introduction, the check's progress, then the
// results. It owns its model, made anew with each visit of the module. Upgrades
// are confirmed first.
class UpdaterView : public StageHost
{
    Q_OBJECT

public:
    // Asks the user `title` with `message`; calls `upgrade` when they confirm.
    using Confirm = std::function<void(QWidget* parent, const QString& title, const QString& message,
                                       std::function<void()> upgrade)>;

    // `navigate` opens the Uninstaller from the results. By default, upgrades are
    // confirmed in a dialog and links open in the browser.
    UpdaterView(UpdaterModel& model, Navigate navigate, Confirm confirm = {}, UpdaterRowParts::LinkOpener open = {},
                QWidget* parent = nullptr);

    UpdaterModel& model() const { return m_model; }
    // The packages the last confirmation asked about.
    const QList<BrewItem>& pendingUpgrade() const { return m_pendingUpgrade; }

    // Asks to upgrade `items`, then upgrades them if the user agrees.
    void requestUpgrade(const QList<BrewItem>& items);

private:
    QWidget* makeIntro();
    QString scanningDetail() const;

    UpdaterModel& m_model;
    Navigate m_navigate;
    Confirm m_confirm;
    UpdaterRowParts::LinkOpener m_open;
    QList<BrewItem> m_pendingUpgrade;
};
