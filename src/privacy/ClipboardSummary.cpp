#include "privacy/ClipboardSummary.h"

#include <QMimeData>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>

namespace ClipboardSummary {

namespace {

qsizetype fileReferences(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    return std::count_if(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

bool holdsImage(const QMimeData& data)
{
    const QStringList formats = data.formats();
    return data.hasImage() || formats.contains(QStringLiteral("image/png"))
           || formats.contains(QStringLiteral("image/tiff"));
}

} // namespace

qsizetype graphemes(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString of(const QMimeData* data)
{
    if (!data || data->formats().isEmpty())
        return QStringLiteral("The clipboard is already empty.");
    if (const qsizetype files = fileReferences(*data); files > 0)
        return QStringLiteral("It currently holds %1 copied file reference(s). The files themselves are not touched.")
            .arg(files);
    if (data->hasText())
        return QStringLiteral("It currently holds text (%1 characters). Contents are not shown here for privacy.")
            .arg(graphemes(data->text()));
    if (holdsImage(*data))
        return QStringLiteral("It currently holds an image.");
    return QStringLiteral("It currently holds data copied from an app.");
}

} // namespace ClipboardSummary
