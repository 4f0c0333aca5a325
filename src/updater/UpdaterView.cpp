/*
 * Hosts the App Updater's steps (introduction, progress and results) and shows whichever matches
 * the model's phase as it changes. Rows in the results ask for upgrades through requestUpgrade,
 * which passes through the confirmation before the model runs anything.
 */
#include "updater/UpdaterView.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/PlatformWords.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/stage/IntroView.h"
#include "updater/UpdaterModel.h"
#include "updater/UpdaterResults.h"
#include "updater/UpdaterTexts.h"

namespace {

void askInDialog(QWidget* parent, const QString& title, const QString& message, std::function<void()> upgrade)
{
    // "Upgrade" is the label of the button that confirms.
    ConfirmDialog::ask(parent, title, message, QStringLiteral("Upgrade"), std::move(upgrade));
}

} // namespace

UpdaterView::UpdaterView(UpdaterModel& model, Navigate navigate, Confirm confirm, UpdaterRowParts::LinkOpener open,
                         QWidget* parent)
    : StageHost(parent)
    , m_model(model)
    , m_navigate(std::move(navigate))
    , m_confirm(confirm ? std::move(confirm) : Confirm(askInDialog))
    , m_open(open ? std::move(open) : UpdaterRowParts::LinkOpener([](const QUrl& url) { Desktop::openUrl(url); }))
{
    setSteps({.intro = [this] { return makeIntro(); },
              .scanning = {Module::updater, QStringLiteral("Checking for updates…"), [this] { return scanningDetail(); }},
              .results = [this] {
                  // A new results widget is made each time the results step is built, sharing this
                  // view's model and callbacks.
                  return new UpdaterResults(m_model, m_navigate,
                                            [this](const QList<BrewItem>& items) { requestUpgrade(items); }, m_open);
              }});
    const auto showModelPhase = [this] { showPhase(m_model.phase()); };
    connect(&m_model, &UpdaterModel::phaseChanged, this, showModelPhase);
    connect(&m_model, &UpdaterModel::progressChanged, this, &StageHost::refreshScanningDetail);
    // Called once here so the view shows the model's current phase from the start, not only after
    // its next change.
    showModelPhase();
}

void UpdaterView::requestUpgrade(const QList<BrewItem>& items)
{
    // Stored before asking, so pendingUpgrade tells what was asked even when the user declines.
    m_pendingUpgrade = items;
    m_confirm(this, UpdaterTexts::upgradeTitle(items), UpdaterTexts::upgradeMessage(items),
              [model = QPointer<UpdaterModel>(&m_model), items] {
                  if (model)
                      model->upgrade(items);
              });
}

QString UpdaterView::scanningDetail() const
{
    return UpdaterTexts::scanningDetail(m_model.checked(), m_model.total(), m_model.progressName());
}

QWidget* UpdaterView::makeIntro()
{
    auto* intro = new IntroView(
        Module::updater, QStringLiteral("Keep every app"), QStringLiteral("up to date."),
        PlatformWords::updaterText(), PlatformWords::updaterBullets(), QStringLiteral("Check"));
    // With the model as the connection's context, a click no longer reaches check() once the model
    // is destroyed.
    connect(intro, &IntroView::actionClicked, &m_model, [this] { m_model.check(); });
    return intro;
}

#include "moc_UpdaterView.cpp"
