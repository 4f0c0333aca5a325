#pragma once

#include "hardware/StorageHistory.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The JSON form of the free-space history: a compact array of objects with "date"
// (UTC, whole seconds, trailing Z), "free" and "total" (integer bytes).
namespace StorageHistoryFile {

QByteArray encode(const QList<StorageHistory::Sample>& samples);

// Nothing when the text is not such an array, or any sample lacks a key or has a
// value of the wrong type or form; unknown keys are ignored.
std::optional<QList<StorageHistory::Sample>> decode(const QByteArray& bytes);

} // namespace StorageHistoryFile
