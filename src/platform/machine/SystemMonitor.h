#pragma once

#include "platform/files/DiskSpace.h"
#include "platform/machine/KernelTextFile.h"
#include "platform/machine/ProcReaders.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

// The machine's live figures: processor load with its recent history, memory in
// use, the startup volume's space and the uptime. Samples once when made and then
// every 2 s on the main thread; a source that cannot be read keeps its last figure.
class SystemMonitor : public QObject
{
    Q_OBJECT

public:
    static constexpr int historyLength = 40;
    static constexpr int intervalMs = 2000;

    // Where the figures come from; tests point these at sample files.
    struct Sources
    {
        QString stat = QStringLiteral("/proc/stat");
        QString meminfo = QStringLiteral("/proc/meminfo");
        QString uptime = QStringLiteral("/proc/uptime");
        QString volume = QStringLiteral("/");
    };

    explicit SystemMonitor(QObject* parent = nullptr);
    explicit SystemMonitor(Sources sources, QObject* parent = nullptr);

    double cpu() const { return m_cpu; }
    QList<double> cpuHistory() const { return m_cpuHistory; }
    quint64 memUsed() const { return m_memUsed; }
    quint64 memTotal() const { return m_memTotal; }
    qint64 diskTotal() const { return m_diskTotal; }
    qint64 diskFree() const { return m_diskFree; }
    double uptime() const { return m_uptime; }
    double diskFraction() const { return usedFraction(m_diskTotal, m_diskFree); }

    // The used share of a volume, 0 to 1; 0 when the total is 0.
    static double usedFraction(qint64 total, qint64 free);

public slots:
    // Takes one sample and publishes the figures that changed.
    void refresh();

signals:
    void cpuChanged();
    void cpuHistoryChanged();
    void memUsedChanged();
    void diskTotalChanged();
    void diskFreeChanged();
    void uptimeChanged();
    void diskFractionChanged();

private:
    double readCPU();
    quint64 readMemory();
    std::optional<DiskSpace> readVolume() const;
    double readUptime();

    Sources m_sources;
    KernelTextFile m_statFile;
    KernelTextFile m_meminfoFile;
    KernelTextFile m_uptimeFile;
    double m_cpu = 0;
    QList<double> m_cpuHistory;
    quint64 m_memUsed = 0;
    quint64 m_memTotal = 0;
    qint64 m_diskTotal = 0;
    qint64 m_diskFree = 0;
    double m_uptime = 0;
    std::optional<ProcReaders::CpuTicks> m_prevTicks;
    QTimer m_timer;
};
