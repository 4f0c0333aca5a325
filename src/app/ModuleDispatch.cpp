/*
 * Keeps one table that maps each module to a factory, which builds the module's screen from the
 * ScreenContext. Shared models come from AppModels. A model made fresh for each visit is parented
 * to its screen and freed along with it. A module missing from the table gets its landing screen
 * with the action switched off. A single observer, kept for the whole process, is called after
 * each build.
 */
#include "app/ModuleDispatch.h"

#include "app/AppModels.h"
#include "app/AppState.h"
#include "app/SettingsView.h"
#include "devtools/DevProc.h"
#include "devtools/DevToolsModel.h"
#include "devtools/DevToolsView.h"
#include "cleanup/CleanupView.h"
#include "largefiles/LargeFilesView.h"
#include "hardware/HardwareView.h"
#include "hardware/HardwareModel.h"
#include "photos/SimilarPhotosModel.h"
#include "photos/SimilarPhotosView.h"
#include "privacy/PrivacyModel.h"
#include "privacy/PrivacyView.h"
#include "removal/HistoryView.h"
#include "performance/PerformanceModel.h"
#include "performance/PerformanceView.h"
#include "smartscan/SmartScan.h"
#include "smartscan/SmartScanView.h"
#include "startup/StartupView.h"
#include "spacemap/DozozEdorView.h"
#include "duplicates/DuplicatesView.h"
#include "ui/controls/ActionCircle.h"
#include "ui/stage/IntroView.h"
#include "uninstaller/UninstallerView.h"
#include "updater/UpdaterModel.h"
#include "updater/UpdaterView.h"

#include <QClipboard>
#include <QGuiApplication>

#include <functional>
#include <map>
#include <memory>

namespace {

using Factory = std::function<QWidget*(const ScreenContext&)>;

// The callback captures the AppState by reference, so the state must outlive every screen given
// this callback.
Navigate navigateWith(AppState& state)
{
    return [&state](Module module) { state.setModule(module); };
}

// A model made for one visit goes with its screen.
template <class Model>
QWidget* owning(std::unique_ptr<Model> model, QWidget* screen)
{
    // Qt's parent-child ownership takes over from the unique_ptr. The view was built over *model,
    // and Qt deletes a widget's children only after the view's own destructor body has run, so the
    // view can still use the model there.
    model.release()->setParent(screen);
    return screen;
}

const std::map<Module::Case, Factory>& screens()
{
    // A function-local static, built once on the first call, so every lookup shares one table.
    static const std::map<Module::Case, Factory> table = {
        {Module::cleanup,
         [](const ScreenContext& c) -> QWidget* { return new CleanupView(c.models.cleanup(), c.preferences); }},
        {Module::largeFiles, [](const ScreenContext& c) -> QWidget* { return new LargeFilesView(c.models.largeFiles()); }},
        {Module::dozozEdor, [](const ScreenContext& c) -> QWidget* { return new DozozEdorView(c.models.spaceMap()); }},
        {Module::duplicates, [](const ScreenContext& c) -> QWidget* { return new DuplicatesView(c.models.duplicates()); }},
        {Module::smartScan,
         [](const ScreenContext& c) -> QWidget* {
             // SmartScan reads the same shared cleanup, large-file and startup models that those
             // modules' own screens use.
             const SmartScanModels models{c.models.cleanup(), c.models.largeFiles(), c.models.startup(), c.preferences,
                                          c.monitor};
             auto flow = c.models.newSmartScan();
             // The view gets a navigate callback so that it can send the user to another module.
             auto* view = new SmartScanView(*flow, models, navigateWith(c.state));
             return owning(std::move(flow), view);
         }},
        {Module::performance,
         [](const ScreenContext& c) -> QWidget* {
             auto model = c.models.newPerformance();
             auto* view = new PerformanceView(*model, c.monitor);
             return owning(std::move(model), view);
         }},
        {Module::startup, [](const ScreenContext& c) -> QWidget* { return new StartupView(c.models.startup()); }},
        {Module::similarPhotos,
         [](const ScreenContext& c) -> QWidget* {
             auto model = c.models.newPhotos();
             auto* view = new SimilarPhotosView(*model);
             return owning(std::move(model), view);
         }},
        {Module::uninstaller, [](const ScreenContext& c) -> QWidget* { return new UninstallerView(c.models.apps()); }},
        {Module::history,
         [](const ScreenContext& c) -> QWidget* { return new HistoryView(c.removal, &QDateTime::currentDateTime); }},
        {Module::hardware,
         [](const ScreenContext& c) -> QWidget* {
             auto model = c.models.newHardware();
             auto* view = new HardwareView(*model, c.monitor, c.storageHistory, c.screenCleaner,
                                           &QDateTime::currentDateTime);
             return owning(std::move(model), view);
         }},
        {Module::settings,
         [](const ScreenContext& c) -> QWidget* {
             // No chooser is passed, so SettingsView falls back to its default file-and-folder
             // chooser.
             return new SettingsView(c.preferences, c.exclusions, c.storageHistory);
         }},
        {Module::privacy,
         [](const ScreenContext& c) -> QWidget* {
             auto model = c.models.newPrivacy();
             auto* view = new PrivacyView(*model);
             return owning(std::move(model), view);
         }},
        {Module::devtools,
         [](const ScreenContext& c) -> QWidget* {
             auto model = c.models.newDevTools();
             // The process runner and a callback that writes to the system clipboard are passed in
             // rather than called inside the view.
             auto* view = new DevToolsView(c.pools, *model, &DevProc::run,
                                           [](const QString& text) { QGuiApplication::clipboard()->setText(text); });
             return owning(std::move(model), view);
         }},
        {Module::updater,
         [](const ScreenContext& c) -> QWidget* {
             auto model = c.models.newUpdater();
             auto* view = new UpdaterView(*model, navigateWith(c.state));
             return owning(std::move(model), view);
         }},
    };
    return table;
}

// The module's landing screen with its title and symbol, its action switched off.
QWidget* comingSoon(Module module)
{
    // The action circle is built and then disabled, so the screen looks like the real landing
    // screen but cannot start anything.
    auto* intro = new IntroView(module, {}, module.title(), {}, {}, QStringLiteral("Start"));
    intro->actionCircle()->setEnabled(false);
    return intro;
}

// A function-local static, so the observer exists before any screen is built, whatever the order
// of static initialisation.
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
    // A module missing from the table gets the landing screen instead of failing.
    QWidget* built = found == screens().end() ? comingSoon(module) : found->second(context);
    // Each screen is named after its module's raw value, so it can be found by object name.
    built->setObjectName(module.rawValue());
    // An empty std::function converts to false, so builds made before any observer is set call
    // nothing.
    if (buildObserver())
        buildObserver()(module);
    return built;
}

bool hasScreen(Module module)
{
    // Reads the same table that screen() uses, so the two cannot disagree.
    return screens().contains(module);
}

void setBuildObserver(std::function<void(Module)> observer)
{
    // Passing an empty function stops the notifications.
    buildObserver() = std::move(observer);
}

} // namespace ModuleDispatch
