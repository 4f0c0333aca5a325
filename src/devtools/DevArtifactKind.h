#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// The eight kinds of rebuildable project folder, each known by its folder name
// and a marker beside it (or, for a Python environment, inside it).
enum class DevArtifactKind { node, venv, rust, swift, gradleBuild, gradleCache, pods, next };

namespace DevArtifact {

struct Info
{
    QString title;       // the entry's badge
    QString icon;        // symbol name
    QString explanation; // how the folder comes back
};

const Info& info(DevArtifactKind kind);

// Whether `name` is a folder name some kind answers to (a cheap first test).
bool isCandidateName(QStringView name);

// The kind of the folder `name` at `path`, whose parent folder lists an entry of a
// name exactly when `hasSibling` says so; nothing when it is no artifact. Only the
// Python environment test looks at the disk (for "pyvenv.cfg" inside `path`).
std::optional<DevArtifactKind> detect(QStringView name, const std::function<bool(QStringView)>& hasSibling,
                                      const QString& path);
std::optional<DevArtifactKind> detect(QStringView name, const QSet<QString>& siblings, const QString& path);

} // namespace DevArtifact
