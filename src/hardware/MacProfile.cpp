/*
 * Reads the hardware overview that system_profiler prints as JSON and copies its model, processor,
 * memory and core count into a MacInfo. apply takes the first SPHardwareDataType entry and chipOf
 * picks a processor description. coresText turns the several shapes of number_processors into one
 * text, with fromProcText handling the "proc" form.
 */
#include "hardware/MacProfile.h"

#include "hardware/JsonValues.h"
#include "util/Lenient.h"

#include <QJsonArray>
#include <QJsonObject>

namespace MacProfile {

namespace {

QString coreCount(qint64 count)
{
    return QString::number(count) + QStringLiteral(" cores");
}

// "proc 10:8:2" → total, performance, efficiency.
std::optional<QString> fromProcText(const QString& text)
{
    // mid(4) drops "proc", so "proc 10:8:2" splits into 10, 8 and 2.
    const QStringList pieces = text.mid(4).trimmed().split(u':', Qt::SkipEmptyParts);
    QList<qint64> numbers;
    for (const QString& piece : pieces) {
        // A piece that is not a plain integer is skipped, so the numbers after it move forward.
        if (const std::optional<qint64> n = Lenient::plainInteger(piece))
            numbers.append(*n);
    }
    if (numbers.size() >= 3)
        return QStringLiteral("%1 cores (%2 performance, %3 efficiency)")
            .arg(numbers[0])
            .arg(numbers[1])
            .arg(numbers[2]);
    // With fewer than three numbers, only the first is used: "proc 10:8" gives "10 cores".
    if (!numbers.isEmpty())
        return coreCount(numbers[0]);
    return std::nullopt;
}

QString chipOf(const QJsonObject& entry, const QString& chip)
{
    // A chip_type text is taken as it stands. Without one, cpu_type is used, with " @ " and the
    // current speed appended when the profile gives a speed.
    if (entry.value(QStringLiteral("chip_type")).isString())
        return entry.value(QStringLiteral("chip_type")).toString();
    const std::optional<QString> cpu = JsonValues::text(entry, QStringLiteral("cpu_type"));
    if (!cpu)
        return chip;
    if (const auto speed = JsonValues::text(entry, QStringLiteral("current_processor_speed")))
        return *cpu + QStringLiteral(" @ ") + *speed;
    return *cpu;
}

} // namespace

std::optional<QString> coresText(const QVariant& numberProcessors)
{
    if (numberProcessors.typeId() == QMetaType::QString) {
        const QString text = numberProcessors.toString();
        // Once the text starts with "proc" it is read only in that form, and a failed read gives
        // nothing.
        if (text.startsWith(QStringLiteral("proc")))
            return fromProcText(text);
        if (const std::optional<qint64> n = Lenient::plainInteger(text))
            return coreCount(*n);
        return std::nullopt;
    }
    // Numbers from JSON may arrive as either variant type. Any other type, such as a boolean or
    // null, gives nothing.
    if (numberProcessors.typeId() == QMetaType::Double || numberProcessors.typeId() == QMetaType::LongLong) {
        if (const std::optional<qint64> n = Lenient::integer(numberProcessors))
            return coreCount(*n);
    }
    return std::nullopt;
}

MacInfo apply(MacInfo info, const QString& output)
{
    const QList<QJsonObject> entries =
        JsonValues::objects(JsonValues::rootObject(output), QStringLiteral("SPHardwareDataType"));
    // Output that is not the expected profile, or that has an empty entry list, leaves info
    // untouched.
    if (entries.isEmpty())
        return info;
    // Only the first entry is read; any others are ignored.
    const QJsonObject& entry = entries.first();

    if (const auto name = JsonValues::text(entry, QStringLiteral("machine_name")))
        info.modelName = *name;
    if (info.modelIdentifier.isEmpty()) {
        if (const auto model = JsonValues::text(entry, QStringLiteral("machine_model")))
            info.modelIdentifier = *model;
    }
    info.chip = chipOf(entry, info.chip);
    // The memory is taken as the text the profile prints, without reformatting.
    if (const auto memory = JsonValues::text(entry, QStringLiteral("physical_memory")))
        info.memory = *memory;
    if (const auto cores = coresText(entry.value(QStringLiteral("number_processors")).toVariant()))
        info.cores = *cores;
    return info;
}

} // namespace MacProfile
