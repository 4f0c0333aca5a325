#pragma once

// Where a scanning module stands, published as one value with one change signal,
// so a screen never depends on the order in which two flags change.
enum class ScanPhase {
    intro,      // never scanned
    scanning,   // the first scan runs
    results,    // a scan has finished
    rescanning, // a later scan runs; a scan has finished before
};

namespace ScanPhases {

constexpr bool isScanning(ScanPhase phase)
{
    return phase == ScanPhase::scanning || phase == ScanPhase::rescanning;
}

constexpr bool hasScanned(ScanPhase phase)
{
    return phase == ScanPhase::results || phase == ScanPhase::rescanning;
}

// The phase a scan moves to when it starts in `phase`.
constexpr ScanPhase started(ScanPhase phase)
{
    return hasScanned(phase) ? ScanPhase::rescanning : ScanPhase::scanning;
}

} // namespace ScanPhases
