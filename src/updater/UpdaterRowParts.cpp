/*
 * Builds the pieces the App Updater's rows share: one row layout, the version line and a context
 * menu per row. Links from the menu reach the caller's opener only through openWebLink, so a feed
 * address that is not a web address is dropped before the opener sees it.
 */
#include "updater/UpdaterRowParts.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "ui/containers/PopupSurface.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/MessageLine.h"
#include "updater/WebLink.h"

#include <QHBoxLayout>
#include <QMenu>

namespace UpdaterRowParts {

void openWebLink(const LinkOpener& open, const QUrl& url)
{
    // Anything that is not http or https is ignored here, so the opener itself never needs to
    // check the scheme.
    if (isWebLink(url))
        open(url);
}

QHBoxLayout* rowLayout(QWidget* row)
{
    return Boxes::row(row, 12, {16, 9, 16, 9});
}

QWidget* versionLine(const QString& from, const QString& to, const QString& after)
{
    const QFont small = Symbols::textFont(11);
    auto* line = new QWidget;
    QHBoxLayout* row = Boxes::row(line, 5);
    row->addWidget(TextLabel::oneLine(from, small, Theme::faintText()));
    row->addWidget(new SymbolImage(QStringLiteral("arrow.right"), 9, Theme::faintText()));
    row->addWidget(TextLabel::oneLine(to, Symbols::textFont(11, QFont::DemiBold), Theme::green()));
    if (!after.isEmpty())
        row->addWidget(TextLabel::oneLine(after, small, Theme::faintText()));
    // The stretch keeps the labels packed to the left however wide the line gets.
    row->addStretch(1);
    return line;
}

void addAppMenu(QWidget* row, const UpdaterApp& app, const LinkOpener& open)
{
    row->setContextMenuPolicy(Qt::CustomContextMenu);
    // The lambda holds its own copies of `app` and `open`, and the menu is built anew on each
    // request.
    QObject::connect(row, &QWidget::customContextMenuRequested, row, [row, app, open](const QPoint& at) {
        QMenu* menu = PopupSurface::menu(row);
        menu->addAction(PlatformWords::showInFolder(), row,
                        [row, path = app.url] { Desktop::reveal(path, MessageLine::poster(row)); });
        // Only a sparkle source has a feed to offer; other rows get "Show in Folder" alone.
        if (app.source.kind == UpdaterApp::Source::Kind::sparkle)
            menu->addAction(QStringLiteral("Open update feed"), row,
                            [open, feed = app.source.feed] { openWebLink(open, feed); });
        menu->exec(row->mapToGlobal(at));
        // exec blocks until the menu closes, so deleting it here leaves no menu behind per
        // right-click.
        delete menu;
    });
}

} // namespace UpdaterRowParts
