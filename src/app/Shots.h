#pragma once

#include "removal/RemovalPlan.h"
#include "ui/stage/Module.h"

#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
struct ScreenContext;

// The capture mode ("--shots FOLDER"): renders eight module screens of the main
// window and two variants of the review sheet into PNG files, then ends the
// process with status 0. Nothing is removed and nothing is recorded, and no
// module's scan is started: the screens are drawn as they first show. (The other
// screens and their later stages are drawn by the screens' own tests.)
namespace Shots {

inline constexpr QSize windowSize{1280, 880};
inline constexpr QSize sheetSize{900, 620};
// Each screen runs this long (its timers and tasks included) before it is drawn.
inline constexpr int waitMs = 2500;

// The module screens drawn, in order, into "app-" + the module's case name + ".png".
QList<Module> capturedModules();

// Starts the capture sequence in `folder` (made when missing) over the app's
// screens and returns at once; the process exits when the last image is done.
// `context` must outlive the sequence.
void run(const ScreenContext& context, const QString& folder, bool layer);

// The capture sequence with `wait` milliseconds before each image; `done` runs
// after the last one.
void capture(const ScreenContext& context, const QString& folder, bool layer, int wait, std::function<void()> done);

// The review sheet's sample: up to nine of the largest entries, each below
// 150,000,000 bytes, of ~/Library/Caches, hidden entries left out.
RemovalPlan samplePlan();

// Draws `view` at its current size into `file`: the default rendering or, with
// `layer`, through a bitmap at the screen's scale. The line to print when the
// file was written; nothing when it was not.
std::optional<QString> render(QWidget& view, const QString& file, bool layer);

// Chooses the offscreen platform for the capture mode unless a platform was
// asked for: the captures never need a display, and a window shown on one would
// only flash by. Call before the application object exists.
void chooseHeadlessPlatform();

} // namespace Shots
