#pragma once

#include "devtools/DevBrewState.h"
#include "devtools/DevDockerState.h"
#include "devtools/DevSimulatorState.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The readers of the three tool cards: each runs its tool with its time-outs and
// turns what it prints into a state. Failures are states, never exceptions.
// The readers block: never the main thread.
namespace DevReaders {

DevSimulatorState readSimulators();
// The dry run may take `timeoutSeconds` (180 s for the card).
DevBrewState readBrew(double timeoutSeconds = 180);
DevDockerState readDocker();

// A member of a tool's JSON as text: a text unchanged, a number in plain digits
// (true and false as 1 and 0), empty when missing.
QString str(const QJsonObject& object, const QString& key);

// An ISO 8601 internet date-time, with or without fractional seconds.
std::optional<QDateTime> internetDate(const QString& text);

// Output split at every line break, empty pieces kept.
QStringList lines(const QString& output);

// The parsers, for recorded output.
std::optional<QList<DevSimulatorState::Unavailable>> unavailableSimulators(const QByteArray& json);
std::optional<QList<DevRuntime>> runtimes(const QByteArray& json);
// The dry run of `brew cleanup` at `brew`, which exited with `status`.
DevBrewState brewDryRun(const QString& brew, const QString& output, int status);
QList<DevDockerRow> dockerRows(const QString& output);
// Fills the four lists of `state` from the structured verbose report; false when
// it is not one JSON object.
bool readDockerVerbose(const QByteArray& json, DevDockerState& state);

} // namespace DevReaders
