/*
 * Builds the row for an app with a newer release: name pills, a version line with a relative
 * release date, and up to two link buttons, then the app menu. linkButton makes each button only
 * when a link exists, so the accessors may return null.
 */
#include "updater/UpdateRow.h"

#include "platform/desktop/Symbols.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/Pill.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/Module.h"
#include "updater/UpdaterTexts.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace UpdaterRowParts;

namespace {

// With no link it returns null, and the caller skips it. The connection's context is the button,
// so the handler goes when the button does; the opener and address are copied into it.
GlassButton* linkButton(const QString& title, const QString& symbol, const std::optional<QUrl>& link,
                        const LinkOpener& open)
{
    if (!link)
        return nullptr;
    auto* button = new GlassButton(title, symbol);
    QObject::connect(button, &GlassButton::clicked, button, [open, url = *link] { openWebLink(open, url); });
    return button;
}

} // namespace

UpdateRow::UpdateRow(const UpdaterApp& app, const AppcastItem& item, LinkOpener open, QWidget* parent)
    : QWidget(parent)
{
    AccessibleKit::setItemName(this, app.name);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    nameLine->addWidget(TextLabel::oneLine(app.name, Symbols::textFont(13, QFont::DemiBold)));
    nameLine->addWidget(new Pill(QStringLiteral("Sparkle"), Module(Module::updater).tint()));
    if (app.caskToken)
        nameLine->addWidget(new Pill(QStringLiteral("Homebrew"), Theme::orange()));
    nameLine->addStretch(1);

    const std::optional<QDateTime> released = item.pubDate();
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addLayout(nameLine);
    // The release date part is added only when pubDate gives a value; otherwise the third argument
    // is an empty string.
    texts->addWidget(versionLine(app.installedText(), UpdaterTexts::newVersion(item),
                                 released ? QStringLiteral("· released ") + relativeDate(released) : QString()));

    // Each button prefers its own link and falls back to item.link, so both buttons can open the
    // same address.
    m_notes = linkButton(QStringLiteral("Release notes"), QStringLiteral("doc.text"),
                         item.releaseNotesLink ? item.releaseNotesLink : item.link, open);
    m_download = linkButton(QStringLiteral("Download"), QStringLiteral("arrow.down.circle"),
                            item.downloadURL ? item.downloadURL : item.link, open);

    QHBoxLayout* row = rowLayout(this);
    auto* icon = new FileIcon(QUrl::fromLocalFile(app.url), 34);
    icon->setImage(app.icon);
    row->addWidget(icon);
    row->addLayout(texts, 1);
    // Notes come before Download; a null button is left out.
    for (GlassButton* button : {m_notes, m_download}) {
        if (button)
            row->addWidget(button, 0, Qt::AlignVCenter);
    }
    addAppMenu(this, app, open);
}

#include "moc_UpdateRow.cpp"
