#pragma once

#include <QString>

#include <optional>

// The startup volume and the drive behind it.
struct StorageHealth
{
    QString volumeName = QStringLiteral("Macintosh HD");
    QString device;
    QString fileSystem;
    qint64 total = 0; // bytes (of the volume's container where there is one)
    qint64 free = 0;
    QString smart = QStringLiteral("Unknown"); // the volume's disk, as the disk utility says
    std::optional<bool> solidState;
    std::optional<bool> internalDisk;
    std::optional<QString> model; // the drive's model
    std::optional<qint64> capacity;
    std::optional<QString> trim;
    std::optional<QString> nvmeSmart;

    // "Failing" when either SMART text says so, else "Verified" when either does,
    // else "Not supported".
    QString overallSmart() const;
    // The used share, 0…1: 0 without a total; free space above the total (a
    // reader race, a network volume) counts as nothing used.
    double usedFraction() const;
};
