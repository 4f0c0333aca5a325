#pragma once

#include "platform/formats/CodeSignature.h"
#include "startup/StartupItem.h"

#include <QList>

#include <stop_token>

// The startup items scanner.
namespace StartupScan {

// Reads every startup folder and judges each item; flagged items first, then by
// label. Blocking, any thread; stops early (with what it has) when asked.
QList<StartupItem> collect(const CodeSignature::Provider& signatures, std::stop_token stop = {});

} // namespace StartupScan
