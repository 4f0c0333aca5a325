/*
 * Builds each Privacy tab's content widget from the model's current state, fresh on every call;
 * nothing is updated in place. Checkboxes and buttons call model toggles or actions through a
 * captured id, name or browser, never a list index. The model's change signals then lead to the
 * whole tab being rebuilt. Lists sit in Cards made by rowCard, and most tabs either end with a
 * footnote or show a single empty-state line in place of the list.
 */
#include "privacy/PrivacyTabs.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "privacy/PrivBrowserCard.h"
#include "privacy/PrivacyListRow.h"
#include "privacy/PrivacyModel.h"
#include "privacy/PermissionScan.h"
#include "privacy/PrivacyParts.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Boxes.h"
#include "ui/containers/Card.h"
#include "ui/controls/CheckBox.h"
#include "ui/containers/Divider.h"
#include "ui/paint/FileIcon.h"
#include "ui/controls/GlassButton.h"
#include "ui/stage/FDABanner.h"
#include "ui/controls/IconButton.h"
#include "ui/stage/MessageLine.h"
#include "ui/paint/Pill.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/SymbolTile.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "util/Text.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace PrivacyTabs {

namespace {

// A column of the tab's parts, 12 points apart.
QVBoxLayout* tabColumn(QWidget* tab)
{
    return Boxes::column(tab, 12);
}

// A card holding rows one under the other.
Card* rowCard(QVBoxLayout*& rows)
{
    // Returns the card and hands its inner column back through the reference. Callers place the
    // card first and then add rows to `rows`.
    auto* content = new QWidget;
    rows = Boxes::column(content, 0);
    return new Card(6, content);
}

QWidget* extensionRow(PrivacyModel& model, const PrivExtension& extension)
{
    auto* rowWidget = new QWidget;
    // Example: "<browser title> · Default · <extID>". The same text is the elided detail line
    // below the name.
    const QString where =
        QStringList{extension.browser.title(), extension.profile, extension.extID}.join(QStringLiteral(" \u00B7 "));
    // One extension in two browsers or profiles reads with the browser and profile.
    AccessibleKit::setItemName(rowWidget, extension.name, where);
    QHBoxLayout* row = Boxes::row(rowWidget, 12, {10, 7, 10, 7});
    auto* check = new CheckBox(model.selectedExtensions().contains(extension.id));
    // The lambda keeps a copy of the id rather than a reference into the model's list, which a
    // rescan replaces.
    const QUuid id = extension.id;
    // The box's own state is not read: the toggle flips the model's selection, and the rebuild
    // redraws the box from it.
    QObject::connect(check, &CheckBox::clicked, &model, [&model, id] { model.toggleExtension(id); });
    row->addWidget(check);
    row->addWidget(new SymbolTile(QStringLiteral("puzzlepiece.extension.fill"), 30,
                                  {8, 14, Theme::withOpacity(PrivacyParts::tint(), 0.25), Theme::white()}));

    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    first->addWidget(TextLabel::oneLine(extension.name, Symbols::textFont(13, QFont::Medium)));
    first->addWidget(TextLabel::oneLine(extension.version, Symbols::textFont(11), Theme::faintText()));
    // Staleness is judged against the clock at build time, so the pill only changes on a rebuild.
    if (PrivacyModel::isStale(extension, QDateTime::currentDateTime()))
        first->addWidget(new Pill(QStringLiteral("Not updated in over a year"), Theme::orange()));
    // Reads the running set that the poll refreshes, so the pill follows browsers opening and
    // closing.
    if (model.running().contains(extension.browser))
        first->addWidget(new Pill(QStringLiteral("Browser open"), Theme::yellow()));
    first->addStretch(1);
    TextLabel* detail = TextLabel::oneLine(where, Symbols::textFont(11), Theme::faintText(), Qt::ElideMiddle);
    // The Ignored horizontal policy lets the detail shrink and elide in the middle instead of
    // widening the row.
    detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addLayout(first);
    texts->addWidget(detail);
    row->addLayout(texts, 1);

    // With no update date, the label is empty but still present.
    row->addWidget(TextLabel::oneLine(extension.updated ? QStringLiteral("Updated ") + relativeDate(extension.updated)
                                                        : QString(),
                                      Symbols::textFont(11), Theme::faintText()));
    TextLabel* size = TextLabel::oneLine(formatBytes(extension.size), Symbols::textFont(12), Theme::softText());
    size->setAlignment(Qt::AlignRight);
    // A fixed width keeps the sizes aligned from row to row.
    size->setFixedWidth(70);
    row->addWidget(size);
    auto* reveal = new IconButton(QStringLiteral("magnifyingglass"), PlatformWords::showInFolder());
    const QString location = extension.location;
    // rowWidget as the context ends the connection together with the row; the location is captured
    // by value.
    QObject::connect(reveal, &IconButton::clicked, rowWidget,
                     [rowWidget, location] { Desktop::reveal(location, MessageLine::poster(rowWidget)); });
    row->addWidget(reveal);
    return rowWidget;
}

QWidget* wifiRow(PrivacyModel& model, const QString& name)
{
    auto* rowWidget = new QWidget;
    QHBoxLayout* row = Boxes::row(rowWidget, 12, {10, 7, 10, 7});
    auto* check = new CheckBox(model.selectedNetworks().contains(name));
    QObject::connect(check, &CheckBox::clicked, &model, [&model, name] { model.toggleNetwork(name); });
    row->addWidget(check);
    auto* symbol = new SymbolImage(QStringLiteral("wifi"), 14, PrivacyParts::tint());
    symbol->setFixedWidth(22);
    row->addWidget(symbol);
    row->addWidget(TextLabel::oneLine(name, Symbols::textFont(13, QFont::Medium)));
    // Only the network equal to the model's current one gets the Connected pill.
    if (model.wifi().current == name)
        row->addWidget(new Pill(QStringLiteral("Connected"), Theme::green()));
    row->addStretch(1);
    return rowWidget;
}

QWidget* manageButton(const QString& pane)
{
    auto* button = new GlassButton(QStringLiteral("Manage in Settings"), QStringLiteral("arrow.up.forward.app"));
    QObject::connect(button, &GlassButton::clicked, button, [pane] {
        // Each group or service opens its own pane by appending `pane` as the query of one fixed
        // settings address.
        Desktop::openSettingsPane(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?") + pane);
    });
    return button;
}

QWidget* clientRow(const PrivTCCClient& client)
{
    auto* rowWidget = new QWidget;
    QHBoxLayout* row = Boxes::row(rowWidget, 10, {16, 5, 16, 5});
    // The real app icon is used only when a path is known and exists now. Otherwise a dashed
    // symbol of the same 20-pixel width keeps names aligned.
    if (client.appPath && QFileInfo::exists(*client.appPath)) {
        row->addWidget(new FileIcon(QUrl::fromLocalFile(*client.appPath), 20));
    } else {
        auto* dashed = new SymbolImage(QStringLiteral("app.dashed"), 14, Theme::faintText());
        dashed->setFixedWidth(20);
        row->addWidget(dashed);
    }
    row->addWidget(TextLabel::oneLine(client.name, Symbols::textFont(12, QFont::Medium)));
    TextLabel* id = TextLabel::oneLine(client.client, Symbols::textFont(11), Theme::faintText(), Qt::ElideMiddle);
    id->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The id takes the stretch and elides in the middle, so the name keeps its full width.
    row->addWidget(id, 1);
    return rowWidget;
}

QWidget* groupCard(const PrivTCCGroup& group)
{
    auto* content = new QWidget;
    QVBoxLayout* column = Boxes::column(content, 0);
    auto* head = new QWidget;
    QHBoxLayout* row = Boxes::row(head, 12, {14, 14, 14, 14});
    row->addWidget(PrivacyParts::permIcon(group.icon));
    // Example: no clients read "No apps allowed"; 3 read "3 app(s) allowed".
    row->addWidget(PrivacyParts::titled(group.title, group.clients.isEmpty()
                                                         ? QStringLiteral("No apps allowed")
                                                         : QStringLiteral("%1 app(s) allowed").arg(group.clients.size())),
                   1);
    row->addWidget(manageButton(group.pane));
    column->addWidget(head);
    // The divider and rows appear only for groups with clients, so an empty group shows just its
    // head.
    if (!group.clients.isEmpty()) {
        column->addWidget(new Divider(Qt::Horizontal, Theme::white(0.08)));
        for (const PrivTCCClient& client : group.clients)
            column->addWidget(clientRow(client));
    }
    return new Card(0, content);
}

QWidget* serviceCard(const PermissionScan::Service& service)
{
    auto* content = new QWidget;
    QHBoxLayout* row = Boxes::row(content, 12);
    row->addWidget(PrivacyParts::permIcon(service.icon));
    row->addWidget(TextLabel::oneLine(service.title, Symbols::textFont(14, QFont::DemiBold)), 1);
    row->addWidget(manageButton(service.pane));
    return new Card(12, content);
}

} // namespace

QWidget* browsers(PrivacyModel& model)
{
    auto* tab = new QWidget;
    QVBoxLayout* column = tabColumn(tab);
    if (model.browsers().isEmpty())
        column->addWidget(PrivacyParts::emptyText(QStringLiteral("No supported browsers found.")));
    for (const PrivBrowserReport& report : model.browsers()) {
        const PrivBrowser browser = report.browser;
        // The running and access flags are read at build time; the card is rebuilt when they
        // change.
        auto* card = new PrivBrowserCard(report, model.running().contains(browser), model.hasFDA());
        QObject::connect(card, &PrivBrowserCard::toggleRequested, &model,
                         [&model, browser](PrivDataKind kind) { model.toggleCategory(browser, kind); });
        QObject::connect(card, &PrivBrowserCard::expandRequested, &model, [&model, browser] { model.toggleExpanded(browser); });
        QObject::connect(card, &PrivBrowserCard::quitRequested, &model, [&model, browser] { model.quit(browser); });
        column->addWidget(card);
    }
    // This footnote is added even when no browsers were found.
    column->addWidget(PrivacyParts::note(QStringLiteral("Saved passwords, bookmarks (except the Firefox warning above) "
                                                        "and extensions are never part of this list.")));
    return tab;
}

QWidget* extensions(PrivacyModel& model)
{
    auto* tab = new QWidget;
    QVBoxLayout* column = tabColumn(tab);
    if (model.extensions().isEmpty()) {
        column->addWidget(PrivacyParts::emptyText(PlatformWords::noBrowserExtensions()));
        // An empty list returns early, so no footnote follows the empty text.
        return tab;
    }
    QVBoxLayout* rows = nullptr;
    column->addWidget(rowCard(rows));
    for (const PrivExtension& extension : model.extensions())
        rows->addWidget(extensionRow(model, extension));
    column->addWidget(PrivacyParts::note(
        QStringLiteral("Safari extensions live inside their apps; manage them in Safari \u2192 Settings \u2192 Extensions.")));
    return tab;
}

QWidget* recent(PrivacyModel& model)
{
    auto* tab = new QWidget;
    QVBoxLayout* column = tabColumn(tab);
    // The banner shows whenever the lists were unreadable, even above a non-empty list. The empty
    // text then explains that they were unreadable instead of saying none were found.
    if (!model.recentReadable())
        column->addWidget(new FDABanner);
    if (model.recent().isEmpty()) {
        column->addWidget(PrivacyParts::emptyText(model.recentReadable()
                                                      ? QStringLiteral("No recent-item lists found.")
                                                      : PlatformWords::recentUnreadable()));
        return tab;
    }
    QVBoxLayout* rows = nullptr;
    column->addWidget(rowCard(rows));
    for (const PrivListFile& file : model.recent()) {
        auto* row = new PrivacyListRow(file);
        const QUuid id = file.id;
        QObject::connect(row, &PrivacyListRow::toggleRequested, &model, [&model, id] { model.toggleRecent(id); });
        rows->addWidget(row);
    }
    column->addWidget(PrivacyParts::note(PlatformWords::recentListsNote()));
    return tab;
}

QWidget* wifi(PrivacyModel& model)
{
    auto* tab = new QWidget;
    QVBoxLayout* column = tabColumn(tab);
    const PrivWiFi& wifi = model.wifi();
    // A Wi‑Fi error replaces the whole tab, including the footnote.
    if (wifi.error) {
        column->addWidget(PrivacyParts::emptyText(*wifi.error));
        return tab;
    }
    if (wifi.networks.isEmpty()) {
        column->addWidget(PrivacyParts::emptyText(QStringLiteral("No saved Wi\u2011Fi networks.")));
        return tab;
    }
    QVBoxLayout* rows = nullptr;
    column->addWidget(rowCard(rows));
    for (const QString& name : wifi.networks)
        rows->addWidget(wifiRow(model, name));
    // A missing interface reads as an em dash; the bottom bar also disables Forget in that case.
    column->addWidget(PrivacyParts::note(QStringLiteral("Saved on interface ") + wifi.interface.value_or(QStringLiteral("\u2014"))
                                         + QStringLiteral(". ") + PlatformWords::wifiPasswordNote()));
    return tab;
}

QWidget* permissions(PrivacyModel& model)
{
    auto* tab = new QWidget;
    QVBoxLayout* column = tabColumn(tab);
    // A value means the model holds permission results; without one, the tab shows the locked view
    // below.
    if (const std::optional<QList<PrivTCCGroup>>& groups = model.permissions()) {
        // A source that could not be read says so; only when every source there
        // answered may none of them keep records.
        for (const QString& failure : model.permissionFailures())
            column->addWidget(PrivacyParts::emptyText(failure));
        // Example: a failure with nothing recorded shows only that failure. No failures and
        // nothing recorded shows the single "no records" line. Anything recorded shows the
        // failures, then the groups and the note.
        if (!model.permissionsRecorded()) {
            if (model.permissionFailures().isEmpty())
                column->addWidget(PrivacyParts::emptyText(QStringLiteral("This desktop keeps no per-app permission records.")));
            return tab;
        }
        for (const PrivTCCGroup& group : *groups)
            column->addWidget(groupCard(group));
        column->addWidget(PrivacyParts::note(PlatformWords::permissionsNote()));
        return tab;
    }
    // The locked view: the banner, the platform's explanation, and one card per known service,
    // each with a Manage button.
    column->addWidget(new FDABanner);
    column->addWidget(TextLabel::wrapped(PlatformWords::permissionsLocked(),
                                         Symbols::textFont(12), Theme::softText()));
    for (const PermissionScan::Service& service : PermissionScan::services())
        column->addWidget(serviceCard(service));
    return tab;
}

} // namespace PrivacyTabs
