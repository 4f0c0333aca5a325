#include "FuzzInput.h"
#include "FuzzTree.h"

#include "hardware/LinuxFacts.h"
#include "platform/files/Mounts.h"
#include "platform/files/StandardPath.h"
#include "platform/machine/BlockDevices.h"
#include "platform/machine/MachineFacts.h"
#include "platform/machine/Peripherals.h"
#include "platform/machine/PowerSupplies.h"
#include "platform/machine/ProcReaders.h"
#include "platform/machine/ThermalZones.h"
#include "platform/processes/OpenFiles.h"
#include "platform/processes/ProcessList.h"
#include "uninstaller/AppImageProcesses.h"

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

// A list of NUL-separated strings (an argument list, an environment) written one a
// line, as `tr '\0' '\n'` shows it: the fuzzer's input is cut at NUL bytes already.
QByteArray nulSeparated(QByteArray lines)
{
    return lines.replace('\n', '\0');
}

// The /sys tree the device readers walk, one entry a line, its path below /sys:
// "PATH TEXT" a file holding TEXT (and a line feed, as the kernel writes), "PATH ->
// TARGET" a link, "PATH" alone a folder.
QList<FuzzTree::Entry> sysEntries(const QByteArray& description)
{
    constexpr qsizetype maxEntries = 256;
    QList<FuzzTree::Entry> entries;
    for (const QByteArray& line : description.split('\n').mid(0, maxEntries)) {
        const qsizetype blank = line.indexOf(' ');
        const QString path = QStringLiteral("sys/") + QFile::decodeName(blank < 0 ? line : line.left(blank));
        const QByteArray rest = blank < 0 ? QByteArray() : line.mid(blank + 1);
        if (blank < 0)
            entries.append({FuzzTree::Entry::Kind::folder, path, {}});
        else if (rest.startsWith("-> "))
            entries.append({FuzzTree::Entry::Kind::link, path, rest.mid(3)});
        else
            entries.append({FuzzTree::Entry::Kind::file, path, rest + '\n'});
    }
    return entries;
}

} // namespace

// Any bytes, cut at NUL bytes into the kernel's texts: /proc/stat, meminfo and
// uptime as the monitor reads them, a process's stat line, a battery's figures and
// the firmware's names; the mount table; a process's argument list and environment;
// a /sys tree of thermal zones, block devices and USB and Thunderbolt devices, and
// the block device a volume names; a process's status, for whether its hidden
// descriptors are the user's.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = fuzzParts(fuzzBytes(data, size), 12);
    ProcReaders::parseCpuTicks(parts[0]);
    ProcReaders::parseMemInfo(parts[1]);
    ProcReaders::parseUptime(parts[2]);

    put(QStringLiteral("proc/uptime"), parts[2]);
    put(QStringLiteral("proc/7/stat"), parts[3]);
    put(QStringLiteral("proc/7/cmdline"), nulSeparated(parts[7]));
    put(QStringLiteral("proc/7/environ"), nulSeparated(parts[8]));
    const QString proc = tree().filePath(QStringLiteral("proc"));
    if (const std::optional<ProcessList::Process> process = ProcessList::find(7, proc)) {
        ProcessList::asPsText({*process}, QStringLiteral("pid=,pcpu=,rss=,user=,comm="));
        const auto appImageOf = [&](int pid) { return ProcessList::environmentValue(pid, QStringLiteral("APPIMAGE"), proc).value_or(QString()); };
        AppImageProcesses::of(QStringLiteral("/opt/Tool.AppImage"), {*process}, appImageOf);
    }

    // A process whose descriptors cannot be listed (its fd is no folder) is told
    // apart by its stat (one that has ended holds nothing) and the user ids of its status.
    put(QStringLiteral("proc/7/fd"), QByteArray());
    put(QStringLiteral("proc/7/status"), parts[11]);
    OpenFiles::holdsNothing(parts[3]);
    OpenFiles::uidsIn(parts[11]);
    if (const std::optional<OpenFiles> open = OpenFiles::read(1000, proc))
        open->holds(QStringLiteral("/home/ann/.xsession-errors"));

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

    for (const QString& point : Mounts::mountPointsIn(parts[6]))
        isPathWithin(point, QStringLiteral("/home/ann/Downloads"));
    Mounts::remoteMountPointsIn(parts[6]);

    static FuzzTree sys;
    sys.build(sysEntries(parts[9]));
    LinuxFacts::thermal(ThermalZones::read(sys.root()));
    if (const std::optional<BlockDevices::Drive> drive = BlockDevices::driveOf(sys.root(), QFile::decodeName(parts[10]))) {
        StorageHealth health;
        LinuxFacts::applyDrive(health, *drive);
    }
    LinuxFacts::devices(Peripherals::usb(sys.root()), Peripherals::thunderbolt(sys.root()), {});
    return 0;
}
