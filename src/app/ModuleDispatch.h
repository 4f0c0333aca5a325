#pragma once

#include "ui/Module.h"

#include <functional>

class AppState;
class QWidget;
class RemovalCenter;
class SystemMonitor;

// What every module screen may be built from.
struct ScreenContext
{
    AppState& state;
    SystemMonitor& monitor;
    RemovalCenter& removal;
};

// The one table from a module to its screen.
namespace ModuleDispatch {

// A new screen for `module`. Screens given a model of the app state only observe
// it; the others make their own state afresh.
QWidget* screen(Module module, const ScreenContext& context);

// False for a module whose screen is not there yet: it shows its landing
// screen with the action switched off.
bool hasScreen(Module module);

// Told of every screen built, until replaced (tests count the builds).
void setBuildObserver(std::function<void(Module)> observer);

} // namespace ModuleDispatch
