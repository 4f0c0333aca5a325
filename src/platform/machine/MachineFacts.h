#pragma once

#include <QString>

#include <optional>

// What the kernel says of this machine: the firmware's product names (DMI, or
// the device tree on boards without it), the processor and the memory.
struct MachineFacts
{
    std::optional<QString> modelName;       // vendor and product
    std::optional<QString> modelIdentifier; // product version, else board name
    std::optional<QString> processor;       // the first "model name" of cpuinfo
    int processorCount = 0;                 // processors cpuinfo lists
    std::optional<quint64> memoryBytes;     // MemTotal

    // Read below `root` ("/" for this machine).
    static MachineFacts read(const QString& root);

    // Firmware fields left at their factory text ("To Be Filled By O.E.M.", …) say nothing.
    static bool isPlaceholder(const QString& value);
};
