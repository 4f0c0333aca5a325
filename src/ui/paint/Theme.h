#pragma once

#include <QColor>

// The shared colours of the view kit. Every screen draws white on the dark
// window backdrop; the module's tint is the only accent.
namespace Theme {

// `color` with its opacity replaced by `opacity` (0…1).
inline QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

inline QColor white(qreal opacity = 1.0) { return withOpacity(Qt::white, opacity); }
inline QColor black(qreal opacity = 1.0) { return withOpacity(Qt::black, opacity); }

// Secondary text: subtitles, details, unselected chips, idle symbol buttons.
inline QColor softText() { return white(0.68); }
// Tertiary text.
inline QColor faintText() { return white(0.45); }

// The platform's named colours in their dark appearance, for warnings and tags.
inline QColor orange() { return QColor(255, 159, 10); }
inline QColor red() { return QColor(255, 69, 58); }
inline QColor yellow() { return QColor(255, 214, 10); }
inline QColor green() { return QColor(48, 209, 88); }
inline QColor gray() { return QColor(152, 152, 157); }

} // namespace Theme
