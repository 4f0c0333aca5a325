#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Pure readers of the kernel's text files behind the live figures: each takes the
// text of one file and gives its figure, or nothing when the text holds none.
namespace ProcReaders {

// Processor time summed over all processors, in clock ticks since boot.
struct CpuTicks
{
    quint64 busy = 0; // user + nice + system + irq + softirq + steal
    quint64 idle = 0; // idle + iowait
};

struct MemoryFigures
{
    quint64 total = 0;     // bytes of physical memory
    quint64 available = 0; // bytes that could be handed out without swapping

    quint64 used() const { return total > available ? total - available : 0; }
};

// The "cpu" line of /proc/stat.
std::optional<CpuTicks> parseCpuTicks(QByteArrayView statText);

// The load between two samples, 0 to 1: 0 without a previous sample or without
// ticks in between. A counter that went backwards adds nothing.
double cpuLoad(const std::optional<CpuTicks>& previous, const CpuTicks& current);

// MemTotal and MemAvailable of /proc/meminfo.
std::optional<MemoryFigures> parseMemInfo(QByteArrayView meminfoText);

// Seconds since boot, the first figure of /proc/uptime.
std::optional<double> parseUptime(QByteArrayView uptimeText);

} // namespace ProcReaders
