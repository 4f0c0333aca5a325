/*
 * Turns the clipboard's MIME data into one sentence that names the kind of content and a count,
 * but never shows the content itself, and empties the clipboard on request. contentsOf picks one
 * description for each source. The first of overload joins the clipboard's and the selection's
 * descriptions into the message. The QClipboard overloads feed it from the live clipboard, and use
 * the selection only where the desktop supports one.
 */
#include "privacy/ClipboardSummary.h"

#include <QClipboard>
#include <QMimeData>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace ClipboardSummary {

namespace {

// Only local-file URLs count, so a clipboard holding only web links gives zero here and falls
// through to the text or generic cases.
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

// What `data` holds, as the end of "It currently holds …", with the remark that
// follows it; nothing when it holds nothing.
struct Contents
{
    QString what;
    QString remark;
};

std::optional<Contents> contentsOf(const QMimeData* data)
{
    if (!data || data->formats().isEmpty())
        return std::nullopt;
    // The first match wins, in this order: file references, then text, then an image, then any
    // other format.
    if (const qsizetype files = fileReferences(*data); files > 0)
        return Contents{QStringLiteral("%1 copied file reference(s)").arg(files),
                        QStringLiteral(" The files themselves are not touched.")};
    if (data->hasText())
        return Contents{QStringLiteral("text (%1 characters)").arg(graphemes(data->text())),
                        QStringLiteral(" Contents are not shown here for privacy.")};
    if (holdsImage(*data))
        return Contents{QStringLiteral("an image"), {}};
    return Contents{QStringLiteral("data copied from an app"), {}};
}

} // namespace

qsizetype graphemes(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // toNextBoundary returns -1 past the end, so each boundary after the start counts one cluster.
    // For example, "e" plus a combining accent is two QChars but counts 1, and empty text counts
    // 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString of(const QMimeData* clipboard, const QMimeData* selection)
{
    QString text = QStringLiteral("The clipboard is already empty.");
    if (const std::optional<Contents> held = contentsOf(clipboard))
        text = QStringLiteral("It currently holds ") + held->what + u'.' + held->remark;
    if (const std::optional<Contents> selected = contentsOf(selection))
        text += QStringLiteral(" The middle-click selection holds ") + selected->what + u'.';
    return text;
}

QString of(const QClipboard& clipboard)
{
    return of(clipboard.mimeData(QClipboard::Clipboard),
              clipboard.supportsSelection() ? clipboard.mimeData(QClipboard::Selection) : nullptr);
}

void clear(QClipboard& clipboard)
{
    clipboard.clear(QClipboard::Clipboard);
    if (clipboard.supportsSelection())
        clipboard.clear(QClipboard::Selection);
}

} // namespace ClipboardSummary
