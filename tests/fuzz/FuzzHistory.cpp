#include "FuzzInput.h"

#include "hardware/StorageHistoryFile.h"
#include "removal/HistoryEntry.h"

#include <QJsonArray>
#include <QJsonDocument>

// Any bytes, read as the two history files: the removal history's records, and the
// free-space history.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    for (const QJsonValue& record : QJsonDocument::fromJson(bytes).array()) {
        if (const std::optional<HistoryEntry> entry = HistoryEntry::fromJson(record))
            entry->toJson();
    }
    StorageHistoryFile::decode(bytes);
    return 0;
}
