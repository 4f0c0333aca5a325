#pragma once

#include <QString>
#include <QtGlobal>

// The texts and fractions the menu-bar extra shows for the monitor's figures.
namespace MonitorText {

// The load as a whole percentage, cut toward zero: 0.999 gives "99%".
QString percentText(double load);

// Seconds as days, hours and minutes, abbreviated, at most two units from the
// largest one that is not zero, zero units left out: "3d 4h", "2h 5m", "0m".
// Empty for a figure that is no time.
QString uptimeText(double seconds);

// "8 GB of 16 GB"
QString memoryText(quint64 used, quint64 total);

// "120 GB free"
QString storageText(qint64 free);

// The used share of memory, 0 when the total is 0.
double memoryFraction(quint64 used, quint64 total);

} // namespace MonitorText
