/*
 * Builds the updater's results screen: a header with search and Check again, a scrolling column of
 * sections, and the Homebrew log panel below. Any model signal about apps, Homebrew, search,
 * availability or the last check makes rebuild() delete every section widget and make them again
 * from the model's lists, keeping the scroll position. Each section is a header from
 * sectionHeader() over a card of rows or a note. Buttons forward upgrades through the
 * requestUpgrade callback and module changes through navigate. The Up to date toggle keeps its
 * state in m_showUpToDate across rebuilds.
 */
#include "updater/UpdaterResults.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/Symbols.h"
#include "ui/charts/Spinner.h"
#include "ui/containers/Card.h"
#include "ui/containers/ScrollArea.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/Dimming.h"
#include "ui/paint/Pill.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/ModuleHeader.h"
#include "ui/stage/RelativeTimes.h"
#include "updater/BrewRow.h"
#include "updater/SimpleAppRow.h"
#include "updater/UpdateRow.h"
#include "updater/UpdaterBlocks.h"
#include "updater/UpdaterLogPanel.h"
#include "updater/UpdaterModel.h"
#include "updater/UpdaterTexts.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace UpdaterBlocks;

namespace {

QColor updaterTint()
{
    return Module(Module::updater).tint();
}

QColor blue()
{
    // A fixed blue, used for both the App Store pill and that section's header.
    return QColor(10, 132, 255);
}

} // namespace

// The log panel gets the same model and follows its signals itself; this widget only places it
// under the scroll area.
UpdaterResults::UpdaterResults(UpdaterModel& model, Navigate navigate, UpgradeRequest requestUpgrade,
                               UpdaterRowParts::LinkOpener open, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_navigate(std::move(navigate))
    , m_requestUpgrade(std::move(requestUpgrade))
    , m_open(std::move(open))
    , m_header(new ModuleHeader(Module::updater, QStringLiteral("App Updater"), {}))
    , m_search(new FilterField(QStringLiteral("Search apps"), 150))
    , m_sections(new QWidget)
    , m_blocks(Boxes::column(m_sections, 22, {28, 6, 28, 28}))
    , m_scroll(ScrollArea::over(m_sections, ScrollArea::Bar::thin))
    , m_logPanel(new UpdaterLogPanel(model))
{
    m_search->setClearable(true);
    m_search->setText(m_model.search());
    // Each keystroke sets the model's search, and its searchChanged then rebuilds the sections.
    connect(m_search, &FilterField::textChanged, &m_model, &UpdaterModel::setSearch);
    auto* checkAgain = new GlassButton(QStringLiteral("Check again"), QStringLiteral("arrow.clockwise"));
    // The returned future is dropped; during a check, a click just gets back the running check's
    // future.
    connect(checkAgain, &GlassButton::clicked, &m_model, [this] { m_model.check(); });
    m_header->addTrailing(m_search);
    m_header->addTrailing(checkAgain);

    QVBoxLayout* column = Boxes::column(this, 0);
    column->addWidget(m_header);
    column->addWidget(m_scroll, 1);
    column->addWidget(m_logPanel);

    // Each of these signals rebuilds every section, so a Homebrew refresh that emits both
    // appsChanged and brewItemsChanged rebuilds twice.
    for (auto signal : {&UpdaterModel::appsChanged, &UpdaterModel::brewItemsChanged, &UpdaterModel::searchChanged,
                        &UpdaterModel::brewLoadingChanged, &UpdaterModel::brewRunningChanged,
                        &UpdaterModel::brewAvailableChanged, &UpdaterModel::lastCheckedChanged})
        connect(&m_model, signal, this, &UpdaterResults::rebuild);
    // "Last checked 2 minutes ago" moves on while the results are in view.
    m_times = new RelativeTimes(this, [this] { showSubtitle(); });
    // Builds once here, so the screen is filled before any signal arrives.
    rebuild();
}

bool UpdaterResults::upToDateExpanded() const
{
    // A search always expands the section, so matches among up-to-date apps are not hidden;
    // clearing the search brings back the toggle's own state.
    return m_showUpToDate || !m_model.search().isEmpty();
}

void UpdaterResults::showSubtitle()
{
    using Homebrew = UpdaterTexts::Checked::Homebrew;
    // Updates count both feed updates and outdated Homebrew items. Missing is tested before
    // failed, so an error is ignored while Homebrew is not available.
    const UpdaterTexts::Checked checked{
        .updates = m_model.updates().size() + m_model.brewItems().size(),
        .apps = UpdaterTexts::appsChecked(m_model.apps()),
        .homebrew = !m_model.brewAvailable() ? Homebrew::missing
                    : m_model.brewError()    ? Homebrew::failed
                                             : Homebrew::answered,
    };
    // Both the relative time and lastChecked come from the model's clock, so they cannot disagree
    // in the subtitle.
    m_header->setSubtitle(UpdaterTexts::subtitle(checked, m_model.lastChecked(), m_model.now()));
}

void UpdaterResults::rebuild()
{
    showSubtitle();
    // The scroll value is saved before the sections are cleared and restored after they are added
    // back, so a rebuild keeps the reader's place.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    Boxes::clear(m_blocks);
    // Updates and Up to date are always added, even when empty. The others appear only when they
    // have something to show, and the unused-apps card only when there is no search.
    m_blocks->addWidget(updatesSection());
    if (!m_model.appStoreApps().isEmpty())
        m_blocks->addWidget(appStoreSection());
    if (m_model.brewAvailable())
        m_blocks->addWidget(brewSection());
    if (!m_model.failed().isEmpty())
        m_blocks->addWidget(failedSection());
    m_blocks->addWidget(upToDateSection());
    if (!m_model.unusedApps().isEmpty() && m_model.search().isEmpty())
        m_blocks->addWidget(unusedSection());
    // The stretch keeps the sections at the top when they are shorter than the view.
    m_blocks->addStretch(1);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget* UpdaterResults::appRow(const UpdaterApp& app, QWidget* trailing) const
{
    return new SimpleAppRow(app, trailing, m_open);
}

QWidget* UpdaterResults::updatesSection()
{
    const QList<UpdaterApp> updates = m_model.updates();
    QWidget* header = sectionHeader(QStringLiteral("Updates available"), updates.size(), updaterTint(), nullptr);
    if (updates.isEmpty()) {
        const UpdaterTexts::Note note =
            UpdaterTexts::noUpdates(UpdaterTexts::appsChecked(m_model.apps()), !m_model.search().isEmpty());
        return section(header, noteCard(note.text, nullptr, note.outcome));
    }
    QList<QWidget*> rows;
    for (const UpdaterApp& app : updates)
        rows << new UpdateRow(app, *app.status.item, m_open);
    return section(header, rowsCard(rows));
}

QWidget* UpdaterResults::appStoreSection()
{
    const QList<UpdaterApp> apps = m_model.appStoreApps();
    auto* open = new GlassButton(QStringLiteral("Open App Store Updates"), QStringLiteral("bag"));
    // The App Store has no counterpart here: the link leads nowhere, as system links do.
    connect(open, &GlassButton::clicked, this,
            [] { Desktop::openSettingsPane(QStringLiteral("macappstore://showUpdatesPage")); });
    QList<QWidget*> rows;
    for (const UpdaterApp& app : apps)
        rows << appRow(app, new Pill(QStringLiteral("App Store"), blue()));
    return section(sectionHeader(QStringLiteral("App Store apps"), apps.size(), blue(), open), rowsCard(rows));
}

QWidget* UpdaterResults::brewHeaderControls()
{
    auto* controls = new QWidget;
    QHBoxLayout* row = Boxes::row(controls, 8);
    // The spinner shows while any refresh is loading; a rebuild on brewLoadingChanged adds or
    // removes it.
    if (m_model.brewLoading())
        row->addWidget(new Spinner, 0, Qt::AlignVCenter);
    if (!m_model.brewItems().isEmpty()) {
        auto* all = new GlassButton(QStringLiteral("Upgrade all"), QStringLiteral("arrow.up.circle"));
        all->setObjectName(QStringLiteral("upgradeAll"));
        // While a command runs, the button is disabled and dimmed to half. brewRunningChanged
        // rebuilds, which makes it anew in the right state.
        all->setEnabled(!m_model.brewRunning());
        Dimming::set(all, m_model.brewRunning(), 0.5);
        connect(all, &GlassButton::clicked, this, [this] {
            // The upgradable items are gathered when the button is clicked, from the model's list
            // at that moment, not from when the button was made.
            QList<BrewItem> upgradable;
            for (const BrewItem& item : m_model.brewItems()) {
                if (item.isUpgradable())
                    upgradable << item;
            }
            m_requestUpgrade(upgradable);
        });
        row->addWidget(all);
    }
    return controls;
}

QWidget* UpdaterResults::brewSection()
{
    const QList<BrewItem> visible = m_model.visibleBrew();
    QWidget* header = sectionHeader(QStringLiteral("Homebrew"), visible.size(), Theme::orange(), brewHeaderControls());
    QWidget* error = m_model.brewError() ? warning(*m_model.brewError()) : nullptr;
    // Nothing listed reads as up to date only when Homebrew answered.
    if (visible.isEmpty() && (m_model.brewLoading() || !error)) {
        return section(header, noteCard(m_model.brewLoading() ? QStringLiteral("Asking Homebrew…")
                                                              : QStringLiteral("All Homebrew casks and formulae are up to date."),
                                        error));
    }
    QList<QWidget*> rows;
    if (error) {
        auto* padded = new QWidget;
        // The error is padded so it lines up inside the rows card.
        Boxes::column(padded, 0, {12, 10, 12, 4})->addWidget(error);
        rows << padded;
    }
    for (const BrewItem& item : visible) {
        // Each row is told whether its id is being upgraded and whether any Homebrew command is
        // running.
        auto* row = new BrewRow(item, m_model.upgradingIDs().contains(item.id()), m_model.brewRunning());
        // The item is captured by value, so the request carries the row's data as of this rebuild.
        connect(row, &BrewRow::upgradeRequested, this, [this, item] { m_requestUpgrade({item}); });
        rows << row;
    }
    return section(header, rowsCard(rows));
}

QWidget* UpdaterResults::failedSection()
{
    const QList<UpdaterApp> failed = m_model.failed();
    QList<QWidget*> rows;
    for (const UpdaterApp& app : failed) {
        // Only error statuses show their message; other failed kinds get no trailing widget.
        const bool isError = app.status.kind == UpdaterApp::Status::Kind::error;
        rows << appRow(app, isError ? warning(app.status.message) : nullptr);
    }
    return section(sectionHeader(QStringLiteral("Can't check"), failed.size(), Theme::red(), nullptr), rowsCard(rows));
}

QWidget* UpdaterResults::upToDateSection()
{
    const QList<UpdaterApp> upToDate = m_model.upToDate();
    const bool expanded = upToDateExpanded();
    auto* toggle = new GlassButton(expanded ? QStringLiteral("Hide") : QStringLiteral("Show"),
                                   expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"));
    toggle->setObjectName(QStringLiteral("upToDateToggle"));
    connect(toggle, &GlassButton::clicked, this, [this] {
        // The flag flips even while a search forces the section open, so with a search the click
        // shows its effect only after the search is cleared.
        m_showUpToDate = !m_showUpToDate;
        rebuild();
    });
    // Listed here too are apps without a feed and feeds not yet read; only those whose
    // feed answered are counted as up to date.
    const qsizetype answered = std::ranges::count_if(upToDate, &UpdaterApp::feedAnswered);
    QWidget* header = sectionHeader(QStringLiteral("Up to date"), answered, Theme::green(), toggle);
    // An empty list shows only the header, with no card, whatever the toggle says.
    if (upToDate.isEmpty() || !expanded)
        return section(header, nullptr);
    QList<QWidget*> rows;
    for (const UpdaterApp& app : upToDate)
        rows << appRow(app, upToDateBadge(app));
    return section(header, rowsCard(rows));
}

QWidget* UpdaterResults::upToDateBadge(const UpdaterApp& app) const
{
    auto* badge = new QWidget;
    QHBoxLayout* row = Boxes::row(badge, 6);
    // Apps linked to an outdated cask get a Homebrew pill before their status.
    if (app.caskToken)
        row->addWidget(new Pill(QStringLiteral("Homebrew"), Theme::orange()));
    switch (app.status.kind) {
    case UpdaterApp::Status::Kind::noFeed:
        row->addWidget(new Pill(QStringLiteral("No update feed"), Theme::gray()));
        break;
    case UpdaterApp::Status::Kind::upToDate:
        if (app.status.note)
            row->addWidget(TextLabel::oneLine(*app.status.note, Symbols::textFont(11), Theme::faintText()));
        row->addWidget(new Pill(QStringLiteral("Up to date"), Theme::green()));
        break;
    // Any other status kind, such as a feed not yet read, shows as still checking.
    default:
        row->addWidget(new Pill(QStringLiteral("Checking…"), Theme::gray()));
    }
    return badge;
}

QWidget* UpdaterResults::unusedSection()
{
    const QList<UpdaterApp> unused = m_model.unusedApps();
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(TextLabel::oneLine(UpdaterTexts::unusedHeadline(unused.size()), Symbols::textFont(13, QFont::DemiBold)));
    texts->addWidget(TextLabel::wrapped(UpdaterTexts::unusedNames(unused), Symbols::textFont(12), Theme::softText(), 2));
    texts->addWidget(TextLabel::oneLine(QStringLiteral("Instead of updating apps you don't use, consider removing them."),
                                        Symbols::textFont(11), Theme::faintText()));
    auto* review = new GlassButton(QStringLiteral("Review in Uninstaller"), QStringLiteral("xmark.bin"));
    // Opens the Uninstaller module, where these apps can be removed.
    connect(review, &GlassButton::clicked, this, [this] { m_navigate(Module::uninstaller); });

    auto* content = new QWidget;
    QHBoxLayout* row = Boxes::row(content, 14, {14, 12, 14, 12});
    row->addWidget(new SymbolImage(QStringLiteral("moon.zzz.fill"), 22, updaterTint()), 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(review, 0, Qt::AlignVCenter);
    return new Card(4, content);
}

#include "moc_UpdaterResults.cpp"
