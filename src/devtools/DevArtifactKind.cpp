/*
 * Recognises rebuildable project folders and supplies each kind's badge, symbol and restore hint.
 * detect() first matches the folder name. It then checks the marker that kind needs beside the
 * folder through a caller-given sibling test, or, for Python environments, a pyvenv.cfg on disk.
 * isCandidateName lets callers skip that work for other names, and the QSet overload adapts a
 * ready sibling list to the same test.
 */
#include "devtools/DevArtifactKind.h"

#include "platform/files/FS.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace DevArtifact {

namespace {

const QHash<DevArtifactKind, Info>& table()
{
    // The table has an entry for each of the eight kinds, which info() relies on when it
    // dereferences the lookup.
    static const QHash<DevArtifactKind, Info> infos = {
        {DevArtifactKind::node,
         {QStringLiteral("node_modules"), QStringLiteral("shippingbox.fill"),
          QStringLiteral("Run npm install (or yarn / pnpm install) to get it back.")}},
        {DevArtifactKind::venv,
         {QStringLiteral("Python virtualenv"), QStringLiteral("terminal.fill"),
          QStringLiteral("Packages installed here are lost; recreate it with python -m venv and reinstall your "
                         "requirements.")}},
        {DevArtifactKind::rust,
         {QStringLiteral("Rust target"), QStringLiteral("gearshape.2.fill"),
          QStringLiteral("Run cargo build to recreate it (the next build will be slower).")}},
        {DevArtifactKind::swift,
         {QStringLiteral("Swift .build"), QStringLiteral("swift"),
          QStringLiteral("Run swift build to recreate it (the next build will be slower).")}},
        {DevArtifactKind::gradleBuild,
         {QStringLiteral("Gradle build"), QStringLiteral("cube.fill"),
          QStringLiteral("Gradle recreates it on the next build.")}},
        {DevArtifactKind::gradleCache,
         {QStringLiteral("Gradle .gradle"), QStringLiteral("cube.fill"),
          QStringLiteral("Project-local Gradle state; Gradle recreates it on the next build.")}},
        {DevArtifactKind::pods,
         {QStringLiteral("CocoaPods Pods"), QStringLiteral("square.stack.3d.up.fill"),
          QStringLiteral("Run pod install to get it back.")}},
        {DevArtifactKind::next,
         {QStringLiteral("Next.js .next"), QStringLiteral("shippingbox.fill"),
          QStringLiteral("next build or next dev recreates it.")}},
    };
    return infos;
}

// Stops at the first marker found; an empty list gives false.
bool anySibling(const std::function<bool(QStringView)>& hasSibling, std::initializer_list<QStringView> names)
{
    for (QStringView name : names) {
        if (hasSibling(name))
            return true;
    }
    return false;
}

// Turns a marker test into the kind, or nothing when the marker is absent.
std::optional<DevArtifactKind> when(bool marked, DevArtifactKind kind)
{
    return marked ? std::optional(kind) : std::nullopt;
}

} // namespace

const Info& info(DevArtifactKind kind)
{
    return *table().constFind(kind);
}

bool isCandidateName(QStringView name)
{
    // Exactly the names detect() handles; a name added there must be added here too, or callers
    // that test this first never reach detect() for it.
    static const std::array<QStringView, 10> names = {u"node_modules", u".venv", u"venv", u"env", u"target",
                                                      u".build", u"build", u".gradle", u"Pods", u".next"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::optional<DevArtifactKind> detect(QStringView name, const std::function<bool(QStringView)>& hasSibling,
                                      const QString& path)
{
    if (name == u"node_modules") {
        // The parent is the path up to its last slash. A node_modules whose parent path contains
        // /node_modules/ sits inside a package's dependencies and is not offered. For
        // /p/node_modules/a/node_modules the parent /p/node_modules/a matches, so only the outer
        // folder counts.
        const QString parent = path.left(path.lastIndexOf(u'/'));
        return when(hasSibling(u"package.json") && !parent.contains(QLatin1String("/node_modules/")),
                    DevArtifactKind::node);
    }
    // Three names share one test, and it reads the disk rather than the siblings.
    if (name == u".venv" || name == u"venv" || name == u"env")
        return when(FS::exists(path + QStringLiteral("/pyvenv.cfg")), DevArtifactKind::venv);
    if (name == u"target")
        return when(hasSibling(u"Cargo.toml"), DevArtifactKind::rust);
    if (name == u".build")
        return when(hasSibling(u"Package.swift"), DevArtifactKind::swift);
    // A plain build folder counts only beside a Gradle build script, not beside a settings file
    // alone.
    if (name == u"build")
        return when(anySibling(hasSibling, {u"build.gradle", u"build.gradle.kts"}), DevArtifactKind::gradleBuild);
    if (name == u".gradle")
        return when(anySibling(hasSibling,
                               {u"build.gradle", u"build.gradle.kts", u"settings.gradle", u"settings.gradle.kts"}),
                    DevArtifactKind::gradleCache);
    if (name == u"Pods")
        return when(hasSibling(u"Podfile"), DevArtifactKind::pods);
    // package.json alone is enough for .next.
    if (name == u".next")
        return when(anySibling(hasSibling,
                               {u"package.json", u"next.config.js", u"next.config.mjs", u"next.config.ts"}),
                    DevArtifactKind::next);
    return std::nullopt;
}

std::optional<DevArtifactKind> detect(QStringView name, const QSet<QString>& siblings, const QString& path)
{
    // Each query converts the view to a QString for the set lookup.
    return detect(name, [&](QStringView sibling) { return siblings.contains(sibling.toString()); }, path);
}

} // namespace DevArtifact
