#pragma once

#include <QString>

// Where a developer clean-up scan stands.
struct DevPhase
{
    enum class Kind { idle, scanning, measuring, results };
    Kind kind = Kind::idle;
    QString message; // scanning: the detail line
    int done = 0;    // measuring: measurements finished
    int count = 0;   // measuring: measurements in all

    static DevPhase idle() { return {}; }
    static DevPhase scanning(QString text) { return {Kind::scanning, std::move(text), 0, 0}; }
    static DevPhase measuring(int finished, int all) { return {Kind::measuring, {}, finished, all}; }
    static DevPhase results() { return {Kind::results, {}, 0, 0}; }

    friend bool operator==(const DevPhase&, const DevPhase&) = default;
};
