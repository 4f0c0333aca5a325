#include "FuzzInput.h"

#include "hardware/StorageHistoryFile.h"
#include "removal/HistoryEntry.h"
#include "removal/HistoryJournal.h"

#include <QJsonArray>
#include <QJsonDocument>

// Any bytes, read as the history files: the removal history's records, the journal
// of a removal under way, and the free-space history.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    for (const QJsonValue& record : QJsonDocument::fromJson(bytes).array()) {
        if (const std::optional<HistoryEntry> entry = HistoryEntry::fromJson(record))
            entry->toJson();
    }
    const HistoryJournal::Read journal = HistoryJournal::parse(bytes);
    for (const HistoryEntry& entry : journal.entries)
        entry.toJson();
    StorageHistoryFile::decode(bytes);
    return 0;
}
