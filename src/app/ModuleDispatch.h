#pragma once

#include "ui/stage/Module.h"

#include <functional>

class AppModels;
class AppState;
class Exclusions;
class Pools;
class Preferences;
class QWidget;
class RemovalCenter;
class ScreenCleaner;
class StorageHistory;
class SystemMonitor;

// What every module screen may be built from: the services and models the app
// made once.
struct ScreenContext
{
    Pools& pools;
    AppState& state;
    SystemMonitor& monitor;
    RemovalCenter& removal;
    Preferences& preferences;
    Exclusions& exclusions;
    StorageHistory& storageHistory;
    ScreenCleaner& screenCleaner;
    AppModels& models;
};

// The one table from a module to its screen.
namespace ModuleDispatch {

// A new screen for `module` over the models it is handed; a module that starts
// afresh on every visit gets a new model, which goes with the screen.
QWidget* screen(Module module, const ScreenContext& context);

// False for a module whose screen is not there yet: it shows its landing
// screen with the action switched off.
bool hasScreen(Module module);

// Told of every screen built, until replaced (tests count the builds).
void setBuildObserver(std::function<void(Module)> observer);

} // namespace ModuleDispatch
