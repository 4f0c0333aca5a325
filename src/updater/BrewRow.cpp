/*
 * Builds the row for one outdated Homebrew item: an icon, a name line with a kind pill and an
 * optional Pinned pill, a version line, and at the end a spinner or an Upgrade button. The
 * constructor decides which trailing control exists, so at most one of m_spinner and m_upgrade is
 * set, and both stay null when the item is neither busy nor upgradable. displayName and makeIcon
 * both branch on whether the item carries a matched app path.
 */
#include "updater/BrewRow.h"

#include "platform/desktop/Symbols.h"
#include "ui/charts/Spinner.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Dimming.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/Pill.h"
#include "ui/paint/SymbolTile.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "updater/UpdaterRowParts.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

BrewRow::BrewRow(const BrewItem& item, bool busy, bool disabled, QWidget* parent)
    : QWidget(parent)
{
    AccessibleKit::setItemName(this, displayName(item));
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    nameLine->addWidget(TextLabel::oneLine(displayName(item), Symbols::textFont(13, QFont::Medium)));
    nameLine->addWidget(new Pill(BrewItem::rawValue(item.kind), Theme::orange()));
    if (item.pinned)
        nameLine->addWidget(new Pill(QStringLiteral("Pinned"), Theme::gray()));
    nameLine->addStretch(1);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addLayout(nameLine);
    // A matched cask shows its token before the versions.
    const QString from = item.appURL ? item.name + QStringLiteral("  ") + item.installed : item.installed;
    texts->addWidget(UpdaterRowParts::versionLine(from, item.current));

    QHBoxLayout* row = UpdaterRowParts::rowLayout(this);
    row->addWidget(makeIcon(item));
    row->addLayout(texts, 1);
    // Busy comes first: a row being upgraded shows only the spinner, even when the item is
    // upgradable.
    if (busy) {
        m_spinner = new Spinner;
        row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    } else if (item.isUpgradable()) {
        m_upgrade = new GlassButton(QStringLiteral("Upgrade"), QStringLiteral("arrow.up.circle"));
        m_upgrade->setEnabled(!disabled);
        // The same flag both disables the button and dims it to half opacity.
        Dimming::set(m_upgrade, disabled, 0.5);
        // Signal-to-signal connection: a click only re-emits upgradeRequested, and the row itself
        // starts nothing.
        connect(m_upgrade, &GlassButton::clicked, this, &BrewRow::upgradeRequested);
        row->addWidget(m_upgrade, 0, Qt::AlignVCenter);
    }
}

QString BrewRow::displayName(const BrewItem& item)
{
    // completeBaseName drops only the last suffix, so "/Applications/Foo.Bar.app" shows as
    // "Foo.Bar".
    return item.appURL ? QFileInfo(*item.appURL).completeBaseName() : item.name;
}

QWidget* BrewRow::makeIcon(const BrewItem& item)
{
    // A matched app shows its own file icon; otherwise a tinted tile shows the cask symbol for a
    // cask and the terminal symbol for any other kind.
    if (item.appURL)
        return new FileIcon(QUrl::fromLocalFile(*item.appURL), 28);
    const QString symbol = item.kind == BrewItem::Kind::cask ? QStringLiteral("shippingbox.fill")
                                                             : QStringLiteral("terminal.fill");
    return new SymbolTile(symbol, 28, {7, 14, Theme::withOpacity(Theme::orange(), 0.15), Theme::orange()});
}

#include "moc_BrewRow.cpp"
