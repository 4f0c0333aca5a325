/*
 * Reads brew's version-2 JSON. topObject finds the object after any leading warnings, and
 * objectsOf accepts only arrays that hold nothing but objects. readOutdated fails as a whole when
 * the object or its list is unusable, but skips single packages without a text name. readCaskApps
 * falls back to an empty map instead of failing.
 */
#include "updater/Brew.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Brew {

namespace {

// The JSON object brew printed, from its first "{" on (warnings may come first).
std::optional<QJsonObject> topObject(const QByteArray& output)
{
    const qsizetype start = output.indexOf('{');
    // When there is no brace at all, as in empty output, the result is nothing.
    if (start < 0)
        return std::nullopt;
    QJsonParseError error;
    // The rest must be one whole JSON document; text trailing after the object counts as an error.
    const QJsonDocument document = QJsonDocument::fromJson(output.mid(start), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The objects of an array that holds nothing else; nothing for any other value.
std::optional<QJsonArray> objectsOf(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& element : array) {
        // One non-object element rejects the whole array: [{...}, 3] gives nothing.
        if (!element.isObject())
            return std::nullopt;
    }
    return array;
}

// A version as text: text unchanged, an array of texts joined with ", ", else "?".
QString versionText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (!value.isArray())
        return QStringLiteral("?");
    QStringList versions;
    for (const QJsonValue& version : value.toArray()) {
        // A single non-text entry spoils the join: ["1.0", 2] gives "?".
        if (!version.isString())
            return QStringLiteral("?");
        versions << version.toString();
    }
    // ["1.0","1.1"] gives "1.0, 1.1"; an empty array gives an empty text.
    return versions.join(QStringLiteral(", "));
}

void addQuitIdentifiers(const QJsonValue& steps, QStringList& bundleIDs)
{
    for (const QJsonValue& step : objectsOf(steps).value_or(QJsonArray())) {
        // quit may be one text or an array of texts; any other value adds nothing, since toArray
        // of a non-array is empty.
        const QJsonValue quit = step.toObject().value(QStringLiteral("quit"));
        if (quit.isString())
            bundleIDs << quit.toString();
        for (const QJsonValue& identifier : quit.toArray()) {
            if (identifier.isString())
                bundleIDs << identifier.toString();
        }
    }
}

CaskApps appsOf(const QJsonValue& artifacts)
{
    CaskApps found;
    for (const QJsonValue& value : objectsOf(artifacts).value_or(QJsonArray())) {
        const QJsonObject artifact = value.toObject();
        for (const QJsonValue& app : artifact.value(QStringLiteral("app")).toArray()) {
            if (app.isString())
                found.apps << QFileInfo(app.toString()).fileName();
        }
        // Identifiers from uninstall come before those from zap, with duplicates kept.
        addQuitIdentifiers(artifact.value(QStringLiteral("uninstall")), found.bundleIDs);
        addQuitIdentifiers(artifact.value(QStringLiteral("zap")), found.bundleIDs);
    }
    return found;
}

} // namespace

std::optional<QList<BrewItem>> readOutdated(const QByteArray& output, BrewItem::Kind kind)
{
    const std::optional<QJsonObject> top = topObject(output);
    const QString member = kind == BrewItem::Kind::cask ? QStringLiteral("casks") : QStringLiteral("formulae");
    // A missing object, a missing member or a mixed array all fail the whole read.
    const std::optional<QJsonArray> packages = top ? objectsOf(top->value(member)) : std::nullopt;
    if (!packages)
        return std::nullopt;
    QList<BrewItem> items;
    for (const QJsonValue& value : *packages) {
        const QJsonObject package = value.toObject();
        const QJsonValue name = package.value(QStringLiteral("name"));
        // A package without a text name is skipped while the rest still read.
        if (!name.isString())
            continue;
        const QJsonValue pinned = package.value(QStringLiteral("pinned"));
        // Pinned holds only for a real boolean true; an absent or non-boolean value means not
        // pinned. appURL starts empty.
        items.append({name.toString(), kind, versionText(package.value(QStringLiteral("installed_versions"))),
                      versionText(package.value(QStringLiteral("current_version"))), pinned.isBool() && pinned.toBool(),
                      std::nullopt});
    }
    return items;
}

CaskAppMap readCaskApps(const QByteArray& output)
{
    const std::optional<QJsonObject> top = topObject(output);
    const std::optional<QJsonArray> casks = top ? objectsOf(top->value(QStringLiteral("casks"))) : std::nullopt;
    CaskAppMap map;
    for (const QJsonValue& value : casks.value_or(QJsonArray())) {
        const QJsonObject cask = value.toObject();
        const QJsonValue token = cask.value(QStringLiteral("token"));
        // Casks without a text token are skipped; a repeated token keeps its last entry.
        if (token.isString())
            map.insert(token.toString(), appsOf(cask.value(QStringLiteral("artifacts"))));
    }
    return map;
}

} // namespace Brew
