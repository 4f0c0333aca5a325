#include "uninstaller/UninstallerModel.h"

#include "platform/Paths.h"
#include "platform/ProcessList.h"
#include "platform/PropertyList.h"
#include "uninstaller/FootprintSearch.h"
#include "util/StandardPath.h"
#include "util/Text.h"

#include <QFileInfo>

#include <limits>

namespace {

// The value for `key` when it is text; a value of any other type counts as missing.
std::optional<QString> textValue(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool isBundle(const QFileInfo& candidate)
{
    return candidate.isDir() && candidate.suffix().compare(u"app", Qt::CaseInsensitive) == 0;
}

// A signed 32-bit decimal: an optional sign, then digits only, no overflow.
std::optional<qint32> parsePid(const QString& text)
{
    qsizetype start = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

} // namespace

UninstallerModel::UninstallerModel(QObject* parent)
    : QObject(parent)
{
}

std::optional<AppInfo> UninstallerModel::info(const QString& url)
{
    const QString path = standardizedPath(url);
    const QFileInfo bundle(path);
    if (path.isEmpty() || !isBundle(bundle))
        return std::nullopt;
    const QVariantMap plist =
        PropertyList::readDictionary(bundle.filePath() + QStringLiteral("/Contents/Info.plist"));

    // An empty identifier would make every dot-file of the user's Library match it.
    const QString bundleID = textValue(plist, QStringLiteral("CFBundleIdentifier")).value_or(QString());
    if (bundleID.isEmpty() || bundleID.startsWith(QLatin1String("com.apple."))
        || bundleID == Paths::ownBundleID())
        return std::nullopt;

    AppInfo app;
    app.url = url;
    app.name = textValue(plist, QStringLiteral("CFBundleDisplayName"))
                   .value_or(textValue(plist, QStringLiteral("CFBundleName"))
                                 .value_or(bundle.completeBaseName()));
    app.bundleID = bundleID;
    app.version = textValue(plist, QStringLiteral("CFBundleShortVersionString")).value_or(QString());
    return app;
}

QList<Footprint> UninstallerModel::findFootprint(const AppInfo& app)
{
    return FootprintSearch::find(app);
}

QList<RunningProcess> UninstallerModel::findProcesses(const QString& bundlePath)
{
    return processesInside(ProcessList::asPsText(ProcessList::list()), bundlePath);
}

QList<RunningProcess> UninstallerModel::processesInside(const QString& psText,
                                                         const QString& bundlePath)
{
    const QString prefix = standardizedPath(bundlePath) + u'/';
    QList<RunningProcess> processes;
    for (const QString& line : psText.split(u'\n', Qt::SkipEmptyParts)) {
        const std::optional<QStringList> fields = splitFields(line, 3);
        if (!fields)
            continue;
        const std::optional<qint32> pid = parsePid(fields->at(0));
        if (!pid || !fields->at(2).startsWith(prefix))
            continue;
        processes.append({*pid, fields->at(1), fields->at(2)});
    }
    return processes;
}
