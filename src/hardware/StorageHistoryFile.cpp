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

// Integers only: 1.5 is a value of the wrong type. (Forms such as 1e3 or 1.0, which
// the JSON reader turns into integers, are refused by writtenAsIntegers.)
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

bool isNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Whether every number given for "free" or "total" in the JSON text is written as a
// plain integer, without a fraction or an exponent. Reads the text as tokens: strings
// (with their escapes) are skipped whole, and a string followed by ':' is the key of
// the value after it.
bool writtenAsIntegers(const QByteArray& json)
{
    QByteArray lastString;
    QByteArray key;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (c == '"') {
            const qsizetype start = ++i;
            while (i < json.size() && json.at(i) != '"')
                i += json.at(i) == '\\' ? 2 : 1;
            lastString = json.mid(start, i - start);
        } else if (c == ':') {
            key = lastString;
        } else if (c == ',' || c == '{' || c == '[') {
            key.clear();
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const qsizetype start = i;
            while (i + 1 < json.size() && isNumberCharacter(json.at(i + 1)))
                ++i;
            const QByteArray number = json.mid(start, i - start + 1);
            const bool counted = key == "free" || key == "total";
            if (counted && (number.contains('.') || number.contains('e') || number.contains('E')))
                return false;
        }
    }
    return true;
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
    if (error.error != QJsonParseError::NoError || !document.isArray() || !writtenAsIntegers(bytes))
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
