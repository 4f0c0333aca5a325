#include "app/ModuleDispatch.h"

#include "app/AppState.h"
#include "app/SettingsView.h"
#include "devtools/DevToolsModel.h"
#include "devtools/DevToolsView.h"
#include "cleanup/CleanupView.h"
#include "largefiles/LargeFilesView.h"
#include "hardware/HardwareView.h"
#include "hardware/ScreenCleaner.h"
#include "hardware/StorageHistory.h"
#include "photos/SimilarPhotosModel.h"
#include "photos/SimilarPhotosView.h"
#include "privacy/PrivacyModel.h"
#include "privacy/PrivacyView.h"
#include "removal/HistoryView.h"
#include "removal/ReviewStep.h"
#include "removal/ReviewStep.h"
#include "performance/PerformanceView.h"
#include "smartscan/SmartScanView.h"
#include "startup/StartupView.h"
#include "spacemap/DozozEdorView.h"
#include "duplicates/DuplicatesView.h"
#include "ui/ActionCircle.h"
#include "ui/IntroView.h"
#include "uninstaller/UninstallerView.h"
#include "updater/UpdaterModel.h"
#include "updater/UpdaterView.h"
#include "util/Preferences.h"

#include <QClipboard>
#include <QGuiApplication>

#include <functional>
#include <map>

namespace {

using Factory = std::function<QWidget*(const ScreenContext&)>;

const std::map<Module::Case, Factory>& screens()
{
    static const std::map<Module::Case, Factory> table = {
        {Module::cleanup, [](const ScreenContext& c) -> QWidget* { return new CleanupView(*c.state.cleanup(), c.state.preferences()); }},
        {Module::largeFiles,
         [](const ScreenContext& c) -> QWidget* { return new LargeFilesView(*c.state.largeFiles()); }},
        {Module::dozozEdor,
         [](const ScreenContext& c) -> QWidget* { return new DozozEdorView(*c.state.spaceMap()); }},
        {Module::duplicates,
         [](const ScreenContext& c) -> QWidget* { return new DuplicatesView(*c.state.duplicates()); }},
        {Module::smartScan, [](const ScreenContext& c) -> QWidget* { return new SmartScanView(c.state, c.monitor); }},
        {Module::performance,
         [](const ScreenContext& c) -> QWidget* {
             return new PerformanceView(c.state.pools(), c.monitor, PerformanceModel::Services::system());
         }},
        {Module::startup, [](const ScreenContext& c) -> QWidget* { return new StartupView(*c.state.startup()); }},
        {Module::similarPhotos,
         [](const ScreenContext& c) -> QWidget* {
             return new SimilarPhotosView(
                 new SimilarPhotosModel(c.state.pools(), reviewBy(c.removal), SimilarPhotosModel::Services::real()));
         }},
        {Module::uninstaller, [](const ScreenContext& c) -> QWidget* { return new UninstallerView(*c.state.apps()); }},
        {Module::history, [](const ScreenContext& c) -> QWidget* { return new HistoryView(c.removal); }},
        {Module::hardware,
         [](const ScreenContext& c) -> QWidget* {
             return new HardwareView(c.state.pools(), c.monitor, StorageHistory::shared(), ScreenCleaner::shared(),
                                     HardwareModel::Probes::of(HardwareProbes()), &QDateTime::currentDateTime);
         }},
        {Module::settings, [](const ScreenContext& c) -> QWidget* { return new SettingsView(c.state); }},
        {Module::privacy,
         [](const ScreenContext& c) -> QWidget* {
             return new PrivacyView(
                 new PrivacyModel(c.state.pools(), PrivacyModel::Services::system(), reviewBy(c.removal)));
         }},
        {Module::devtools,
         [](const ScreenContext& c) -> QWidget* {
             const auto now = [] { return QDateTime::currentDateTime(); };
             Pools& pools = c.state.pools();
             auto* model = new DevToolsModel(pools, reviewBy(c.removal), DevToolsModel::Services::real(now), now);
             return new DevToolsView(pools, model, &DevProc::run,
                                     [](const QString& text) { QGuiApplication::clipboard()->setText(text); });
         }},
        {Module::updater,
         [](const ScreenContext& c) -> QWidget* {
             return new UpdaterView(c.state, new UpdaterModel(c.state.pools(), UpdaterModel::Services::real(),
                                                              [] { return QDateTime::currentDateTime(); }));
         }},
    };
    return table;
}

// The module's landing screen with its title and symbol, its action switched off.
QWidget* comingSoon(Module module)
{
    auto* intro = new IntroView(module, {}, module.title(), {}, {}, QStringLiteral("Start"));
    intro->actionCircle()->setEnabled(false);
    return intro;
}

std::function<void(Module)>& buildObserver()
{
    static std::function<void(Module)> observer;
    return observer;
}

} // namespace

namespace ModuleDispatch {

QWidget* screen(Module module, const ScreenContext& context)
{
    const auto found = screens().find(module);
    QWidget* built = found == screens().end() ? comingSoon(module) : found->second(context);
    built->setObjectName(module.rawValue());
    if (buildObserver())
        buildObserver()(module);
    return built;
}

bool hasScreen(Module module)
{
    return screens().contains(module);
}

void setBuildObserver(std::function<void(Module)> observer)
{
    buildObserver() = std::move(observer);
}

} // namespace ModuleDispatch
