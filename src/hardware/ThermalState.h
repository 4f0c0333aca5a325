#pragma once

// How hot the machine runs: the platform's own thermal pressure where it reports
// one, else the worst of the kernel's thermal zones against their trip points;
// unknown where neither says anything.
enum class ThermalState { nominal, fair, serious, critical, unknown };
