#include "hardware/StorageHistoryFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace StorageHistoryFile {

namespace {

const QString kDate = QStringLiteral("date");
const QString kFree = QStringLiteral("free");
const QString kTotal = QStringLiteral("total");

std::optional<QDateTime> decodeDate(const QJsonValue& value)
{
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$"));
    if (!value.isString() || !form.match(value.toString()).hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

// Integers only: 1.5 or 1e3 is a value of the wrong type.
std::optional<qint64> decodeInteger(const QJsonValue& value)
{
    const QVariant number = value.toVariant();
    if (number.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return number.toLongLong();
}

std::optional<StorageHistory::Sample> decodeSample(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<QDateTime> date = decodeDate(object.value(kDate));
    const std::optional<qint64> free = decodeInteger(object.value(kFree));
    const std::optional<qint64> total = decodeInteger(object.value(kTotal));
    if (!date || !free || !total)
        return std::nullopt;
    return StorageHistory::Sample{*date, *free, *total};
}

} // namespace

QByteArray encode(const QList<StorageHistory::Sample>& samples)
{
    QJsonArray array;
    for (const StorageHistory::Sample& sample : samples) {
        // QJsonObject writes its keys sorted, which is the order date, free, total.
        array.append(QJsonObject{
            {kDate, sample.date.toUTC().toString(Qt::ISODate)},
            {kFree, sample.free},
            {kTotal, sample.total},
        });
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<StorageHistory::Sample>> decode(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<StorageHistory::Sample> samples;
    for (const QJsonValue& value : document.array()) {
        const std::optional<StorageHistory::Sample> sample = decodeSample(value);
        if (!sample)
            return std::nullopt;
        samples.append(*sample);
    }
    return samples;
}

} // namespace StorageHistoryFile
