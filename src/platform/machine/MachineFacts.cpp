/*
 * Gathers machine facts from text files below a root directory through SysFiles: the DMI names,
 * with the device tree as a fallback for the model, then cpuinfo and meminfo. Every firmware value
 * passes through isPlaceholder, so factory filler text counts as absent. read fills the struct in
 * one pass and keeps no state between calls.
 */
#include "platform/machine/MachineFacts.h"

#include "platform/machine/SysFiles.h"

#include <QStringList>

#include <limits>

namespace {

const QString dmi = QStringLiteral("sys/devices/virtual/dmi/id/");

// A DMI or device-tree value that is missing, or that is placeholder text, comes back empty.
std::optional<QString> firmwareText(const QString& root, const QString& relative)
{
    const std::optional<QString> value = SysFiles::text(root, relative);
    if (!value || MachineFacts::isPlaceholder(*value))
        return std::nullopt;
    return value;
}

std::optional<QString> modelNameOf(const QString& root)
{
    const std::optional<QString> product = firmwareText(root, dmi + QStringLiteral("product_name"));
    if (!product) // boards without DMI describe themselves in the device tree
        return firmwareText(root, QStringLiteral("proc/device-tree/model"));
    const std::optional<QString> vendor = firmwareText(root, dmi + QStringLiteral("sys_vendor"));
    // The vendor is put in front only when the product does not already begin with it, ignoring
    // case: vendor "Foo" with product "FOO Board" stays "FOO Board", and with product "Board 2" it
    // becomes "Foo Board 2".
    if (!vendor || product->startsWith(*vendor, Qt::CaseInsensitive))
        return product;
    return *vendor + u' ' + *product;
}

// The value after the colon of a "key : value" line of cpuinfo.
QString valueOf(const QString& line)
{
    return line.section(u':', 1).trimmed();
}

void readCpuInfo(const QString& root, MachineFacts& facts)
{
    // An unreadable cpuinfo splits into one empty line, so the count stays 0 and the processor
    // stays absent.
    const QStringList lines = SysFiles::text(root, QStringLiteral("proc/cpuinfo")).value_or(QString()).split(u'\n');
    for (const QString& line : lines) {
        const QString key = line.section(u':', 0, 0).trimmed();
        // Every "processor" line adds one; only the first non-empty "model name" is kept.
        if (key == QStringLiteral("processor"))
            ++facts.processorCount;
        else if (key == QStringLiteral("model name") && !facts.processor && !valueOf(line).isEmpty())
            facts.processor = valueOf(line);
    }
}

std::optional<quint64> memTotalOf(const QString& root)
{
    const QStringList lines = SysFiles::text(root, QStringLiteral("proc/meminfo")).value_or(QString()).split(u'\n');
    for (const QString& line : lines) {
        if (!line.startsWith(QStringLiteral("MemTotal:")))
            continue;
        // Only the first MemTotal line is used; anything other than a number followed by "kB"
        // gives nothing rather than a guess.
        const QStringList fields = valueOf(line).split(u' ', Qt::SkipEmptyParts);
        bool ok = false;
        const quint64 kib = fields.value(0).toULongLong(&ok);
        // Shifting by 10 multiplies by 1024, and this check keeps the result within 64 bits;
        // "16318480 kB" becomes 16710123520 bytes.
        if (!ok || fields.value(1) != QStringLiteral("kB") || kib > (std::numeric_limits<quint64>::max() >> 10))
            return std::nullopt;
        return kib << 10;
    }
    return std::nullopt;
}

} // namespace

MachineFacts MachineFacts::read(const QString& root)
{
    MachineFacts facts;
    facts.modelName = modelNameOf(root);
    facts.modelIdentifier = firmwareText(root, dmi + QStringLiteral("product_version"));
    // A missing or placeholder product_version falls back to board_name.
    if (!facts.modelIdentifier)
        facts.modelIdentifier = firmwareText(root, dmi + QStringLiteral("board_name"));
    readCpuInfo(root, facts);
    facts.memoryBytes = memTotalOf(root);
    return facts;
}

bool MachineFacts::isPlaceholder(const QString& value)
{
    static const QStringList placeholders = {
        QStringLiteral("To Be Filled By O.E.M."), QStringLiteral("Default string"), QStringLiteral("Not Applicable"),
        QStringLiteral("Not Specified"), QStringLiteral("System Product Name"), QStringLiteral("System Version"),
        QStringLiteral("None"), QStringLiteral("N/A"), QStringLiteral("0123456789"), QStringLiteral("Type1ProductConfigId"),
    };
    // Blank text counts as a placeholder too; the list is matched against the whole trimmed value,
    // ignoring case.
    return value.trimmed().isEmpty() || placeholders.contains(value.trimmed(), Qt::CaseInsensitive);
}
