#include "FuzzInput.h"

#include "platform/MachineFacts.h"
#include "platform/PowerSupplies.h"
#include "platform/ProcReaders.h"
#include "platform/ProcessList.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

namespace {

// A /proc and /sys tree of the fuzzer's texts, made once and rewritten each run.
const QTemporaryDir& tree()
{
    static const QTemporaryDir dir;
    return dir;
}

// Writes a file of the tree, unless it already holds these bytes: most runs change
// only some of the texts, and writing is what takes the time here.
void put(const QString& relative, const QByteArray& bytes)
{
    static QHash<QString, QByteArray> written;
    const auto known = written.constFind(relative);
    if (known != written.constEnd() && *known == bytes)
        return;
    const QString path = tree().filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    written.insert(relative, bytes);
}

} // namespace

// Any bytes, cut at NUL bytes into the kernel's texts: /proc/stat, meminfo and
// uptime as the monitor reads them, a process's stat line, a battery's figures and
// the firmware's names.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = fuzzParts(fuzzBytes(data, size), 6);
    ProcReaders::parseCpuTicks(parts[0]);
    ProcReaders::parseMemInfo(parts[1]);
    ProcReaders::parseUptime(parts[2]);

    put(QStringLiteral("proc/uptime"), parts[2]);
    put(QStringLiteral("proc/7/stat"), parts[3]);
    ProcessList::find(7, tree().filePath(QStringLiteral("proc")));

    const QString battery = QStringLiteral("sys/class/power_supply/BAT0/");
    put(battery + QStringLiteral("type"), "Battery");
    const QList<QByteArray> figures = parts[4].split('\n');
    const char* names[] = {"charge_now", "charge_full", "charge_full_design", "current_now", "energy_now",
                           "energy_full", "voltage_min_design", "capacity", "cycle_count", "temp", "status"};
    for (qsizetype i = 0; i < qsizetype(std::size(names)); ++i)
        put(battery + QString::fromLatin1(names[i]), figures.value(i));
    PowerSupplies::battery(tree().path());

    put(QStringLiteral("sys/devices/virtual/dmi/id/product_name"), parts[5]);
    put(QStringLiteral("proc/cpuinfo"), parts[5]);
    put(QStringLiteral("proc/meminfo"), parts[1]);
    MachineFacts::read(tree().path());
    return 0;
}
