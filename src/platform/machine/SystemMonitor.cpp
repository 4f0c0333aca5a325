/*
 * Samples processor load, memory, disk space and uptime on a repeating timer and publishes each as
 * a property with its own change signal. On each tick, refresh calls the four read helpers, which
 * parse kernel text files through ProcReaders or ask DiskSpace. It then stores the results and
 * emits signals only for the fields whose value differs. A helper that cannot read its source
 * returns the stored figure, so a failed read looks like no change.
 */
#include "platform/machine/SystemMonitor.h"

SystemMonitor::SystemMonitor(QObject* parent)
    : SystemMonitor(Sources{}, parent)
{
}

// m_statFile, m_meminfoFile and m_uptimeFile are built from m_sources, so m_sources must stay
// declared before them in the class.
SystemMonitor::SystemMonitor(Sources sources, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources))
    , m_statFile(m_sources.stat)
    , m_meminfoFile(m_sources.meminfo)
    , m_uptimeFile(m_sources.uptime)
    , m_cpuHistory(historyLength, 0.0)
{
    // The total memory is read only here; a failed read leaves it at 0 for the object's whole
    // life.
    if (const auto text = m_meminfoFile.read())
        if (const auto memory = ProcReaders::parseMemInfo(*text))
            m_memTotal = memory->total;
    // Sampling before the timer starts gives the getters real figures at once; signals emitted
    // here reach nobody, since no connection can exist yet.
    refresh();
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &SystemMonitor::refresh);
    m_timer.start();
}

double SystemMonitor::usedFraction(qint64 total, qint64 free)
{
    if (total <= 0)
        return 0;
    // A free figure above the total clamps the used amount to 0 rather than going negative; total
    // 100 and free 25 give 0.75.
    const qint64 used = qMax<qint64>(total - free, 0);
    return double(used) / double(total);
}

void SystemMonitor::refresh()
{
    const double cpu = readCPU();
    QList<double> history = m_cpuHistory;
    history.append(cpu);
    // m_cpuHistory starts as historyLength zeros, so after the append it holds 41 entries and the
    // oldest one is removed, keeping exactly 40.
    history.remove(0, history.size() - historyLength);
    const quint64 memUsed = readMemory();
    const auto volume = readVolume();
    const double uptime = readUptime();

    // Every figure is stored before any signal goes out, so an observer never sees
    // half a sample.
    const double fractionBefore = diskFraction();
    QList<void (SystemMonitor::*)()> changed;
    const auto store = [&](auto& field, const auto& value, void (SystemMonitor::*signal)()) {
        if (field == value)
            return;
        field = value;
        changed.append(signal);
    };
    store(m_cpu, cpu, &SystemMonitor::cpuChanged);
    store(m_cpuHistory, history, &SystemMonitor::cpuHistoryChanged);
    store(m_memUsed, memUsed, &SystemMonitor::memUsedChanged);
    // When the volume cannot be measured, both disk fields keep their last values and send no
    // signal.
    if (volume) {
        store(m_diskTotal, volume->total, &SystemMonitor::diskTotalChanged);
        store(m_diskFree, volume->free, &SystemMonitor::diskFreeChanged);
    }
    store(m_uptime, uptime, &SystemMonitor::uptimeChanged);
    // diskFraction is derived from two stored fields, so its signal is decided by comparing the
    // figure before and after both are stored.
    if (diskFraction() != fractionBefore)
        changed.append(&SystemMonitor::diskFractionChanged);
    for (const auto signal : changed)
        emit (this->*signal)();
}

double SystemMonitor::readCPU()
{
    const auto text = m_statFile.read();
    const auto ticks = text ? ProcReaders::parseCpuTicks(*text) : std::nullopt;
    // A failed read leaves m_prevTicks untouched, so the next successful load spans the whole gap
    // since the last good sample.
    if (!ticks)
        return m_cpu;
    const double load = ProcReaders::cpuLoad(m_prevTicks, *ticks);
    m_prevTicks = ticks;
    return load;
}

quint64 SystemMonitor::readMemory()
{
    const auto text = m_meminfoFile.read();
    const auto memory = text ? ProcReaders::parseMemInfo(*text) : std::nullopt;
    return memory ? memory->used() : m_memUsed;
}

std::optional<DiskSpace> SystemMonitor::readVolume() const
{
    return DiskSpace::of(m_sources.volume);
}

double SystemMonitor::readUptime()
{
    const auto text = m_uptimeFile.read();
    const auto seconds = text ? ProcReaders::parseUptime(*text) : std::nullopt;
    return seconds.value_or(m_uptime);
}

#include "moc_SystemMonitor.cpp"
