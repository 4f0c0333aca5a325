/*
 * Builds the settings screen: a header over a scrolling column of three cards, for safety, the
 * never-touch list and the general settings. The junk-to-Trash toggle is tied both ways to
 * Preferences. The never-touch list is read again each time the view is shown, so entries added
 * from other screens appear.
 */
#include "app/SettingsView.h"

#include "app/GeneralSettings.h"
#include "app/ItemChooser.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "removal/Protection.h"
#include "ui/containers/Card.h"
#include "ui/containers/ScrollArea.h"
#include "ui/controls/ToggleRow.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/SymbolLabel.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/ModuleHeader.h"
#include "util/Preferences.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The inner padding shared by all three cards.
constexpr qreal cardPadding = 18;

QWidget* column(int spacing, const QList<QWidget*>& items)
{
    // A plain holder widget, so that a list of items can be passed to Card as one widget.
    auto* holder = new QWidget;
    QVBoxLayout* layout = Boxes::column(holder, spacing);
    for (QWidget* item : items)
        layout->addWidget(item);
    return holder;
}

QWidget* sectionTitle(const QString& title, const QString& symbol)
{
    return new SymbolLabel(symbol, Qt::white, title, 14, QFont::DemiBold);
}

QWidget* scrollingCards(const QList<QWidget*>& cards)
{
    auto* content = new QWidget;
    // Margins of 28 on each side and 24 at the bottom, with no top margin under the header.
    QVBoxLayout* layout = Boxes::column(content, 14, {28, 0, 28, 24});
    for (QWidget* card : cards)
        layout->addWidget(card);
    // The stretch keeps the cards at the top when they are shorter than the view.
    layout->addStretch(1);

    return ScrollArea::over(content, ScrollArea::Bar::thin);
}

} // namespace

// The default chooser is the file-and-folder dialog. Passing another one allows the list to be
// driven without a dialog.
SettingsView::SettingsView(Preferences& preferences, Exclusions& exclusions, StorageHistory& history,
                           NeverTouchList::Chooser chooser, QWidget* parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_neverTouch(new NeverTouchList(exclusions, chooser ? std::move(chooser) : &ItemChooser::chooseFilesAndFolders))
    , m_general(new GeneralSettings(preferences, history))
{
    QVBoxLayout* layout = Boxes::column(this, 0);
    layout->addWidget(new ModuleHeader(Module::settings, QStringLiteral("Settings"),
                                       QStringLiteral("Safety rules, things never to touch, login and low-disk alerts.")));
    layout->addWidget(scrollingCards({safetyCard(), new Card(cardPadding, m_neverTouch),
                                      new Card(cardPadding, m_general)}),
                      1);
}

QWidget* SettingsView::safetyCard()
{
    m_junkToTrash = new ToggleRow(
        QStringLiteral("Move cleaned junk to the Trash by default (instead of deleting right away)"),
        m_preferences.junkToTrash());
    // A flip of the toggle writes straight into Preferences.
    connect(m_junkToTrash, &ToggleRow::toggled, &m_preferences, &Preferences::setJunkToTrash);
    // A change made elsewhere in Preferences moves the toggle back into line.
    connect(&m_preferences, &Preferences::junkToTrashChanged, m_junkToTrash,
            [this] { m_junkToTrash->setOn(m_preferences.junkToTrash()); });

    return new Card(cardPadding,
                    column(10, {
                                   sectionTitle(QStringLiteral("Safety"), QStringLiteral("checkmark.shield.fill")),
                                   m_junkToTrash,
                                   TextLabel::wrapped(
                                       QStringLiteral("Large files, duplicates, photos and apps always go to the "
                                                      "Trash first. Every removal is shown in a review sheet before "
                                                      "anything happens, and History & Undo can put Trash items "
                                                      "back."),
                                       Symbols::textFont(11), Theme::softText()),
                                   TextLabel::wrapped(
                                       PlatformWords::alwaysProtected(Protection::systemFolders()),
                                       Symbols::textFont(11), Theme::faintText()),
                               }));
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Picks up paths added while the view was hidden, such as through "Never touch this" in a
    // list.
    m_neverTouch->reload();
}

#include "moc_SettingsView.cpp"
