#pragma once

class QWidget;

// Drawing a widget faded, as inactive or left-out things are drawn.
namespace Dimming {

// The opacity of inactive controls.
constexpr double inactive = 0.3;

// Draws `widget` at `opacity` while `dimmed`, at full opacity otherwise.
void set(QWidget* widget, bool dimmed, double opacity = inactive);
bool isDimmed(const QWidget* widget);

} // namespace Dimming
