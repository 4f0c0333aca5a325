#pragma once

#include "ui/stage/Module.h"

#include <functional>

// Leads the main window to another module's screen; what a screen is given when
// one of its controls opens another module.
using Navigate = std::function<void(Module)>;
