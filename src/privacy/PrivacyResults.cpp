/*
 * Shows the Privacy screen's results, driven entirely by PrivacyModel. The constructor builds a
 * fixed frame once: header, tab picker, scroll area and bottom holder. Every model change signal
 * funnels into scheduleRefresh, which rebuilds the header texts, the current tab's content and its
 * bottom bar together in one deferred pass. User actions go the other way, straight to model
 * methods such as scan, setTab and the clean or remove actions, and their effects come back only
 * through those signals. From construction on, a timer asks the model to refresh the running
 * browsers every runningPollMs.
 */
#include "privacy/PrivacyResults.h"

#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "privacy/PrivacyModel.h"
#include "privacy/PrivacyTabs.h"
#include "ui/containers/ScrollArea.h"
#include "ui/controls/ChipPicker.h"
#include "ui/controls/GlassButton.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/BottomBar.h"
#include "ui/stage/ModuleHeader.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Each chip's value is the tab's Case cast to int, and its label is the rawValue. The activated
// handler casts the int back, so both directions must keep the same conversion.
QList<ChipPicker::Option> tabOptions()
{
    QList<ChipPicker::Option> options;
    for (const PrivTab tab : PrivTab::allCases())
        options.append({int(PrivTab::Case(tab)), tab.rawValue()});
    return options;
}

// Example: 2 browsers, 5 extensions, 1 list and 3 networks read "2 browser(s), 5 extension(s), 1
// recent-item list(s), 3 saved Wi‑Fi network(s)."
QString counts(const PrivacyModel& model)
{
    return QStringLiteral("%1 browser(s), %2 extension(s), %3 recent-item list(s), %4 saved Wi\u2011Fi network(s).")
        .arg(model.browsers().size())
        .arg(model.extensions().size())
        .arg(model.recent().size())
        .arg(model.wifi().networks.size());
}

QStringList chosenNetworks(const PrivacyModel& model)
{
    QStringList names;
    // Walks the scanned network list rather than the selection, so names appear in list order and
    // only networks still listed are shown.
    for (const QString& name : model.wifi().networks) {
        if (model.selectedNetworks().contains(name))
            names.append(name);
    }
    return names;
}

} // namespace

PrivacyResults::PrivacyResults(PrivacyModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    m_header = new ModuleHeader(Module::privacy, {}, {});
    auto* rescan = new GlassButton(QStringLiteral("Rescan"), QStringLiteral("arrow.clockwise"));
    // With the model as the connection context, the connection ends if the model object is
    // destroyed.
    connect(rescan, &GlassButton::clicked, &m_model, [this] { m_model.scan(); });
    m_header->addTrailing(rescan);

    // The picker starts on the model's tab; showHeader keeps it in step with later tab changes.
    m_tabs = new ChipPicker(tabOptions(), int(PrivTab::Case(m_model.tab())), Module(Module::privacy).tint());
    m_tabs->setMaximumWidth(640);
    connect(m_tabs, &ChipPicker::activated, &m_model,
            [this](const QVariant& value) { m_model.setTab(PrivTab(PrivTab::Case(value.toInt()))); });
    auto* tabRow = new QWidget;
    QHBoxLayout* tabBox = Boxes::row(tabRow, 0, {28, 0, 28, 12});
    tabBox->addStretch(1);
    tabBox->addWidget(m_tabs);
    tabBox->addStretch(1);

    auto* list = new QWidget;
    QVBoxLayout* listColumn = Boxes::column(list, 0, {28, 0, 28, 20});
    m_tabHolder = new QVBoxLayout;
    listColumn->addLayout(m_tabHolder);
    // The trailing stretch keeps short tab content at the top of the scroll area.
    listColumn->addStretch(1);
    m_scroll = ScrollArea::over(list, ScrollArea::Bar::thin);

    auto* bottomArea = new QWidget;
    m_bottomHolder = Boxes::column(bottomArea, 0);

    QVBoxLayout* column = Boxes::column(this, 0);
    column->addWidget(m_header);
    column->addWidget(tabRow);
    column->addWidget(m_scroll, 1);
    column->addWidget(bottomArea);

    // Every signal that can change what is shown goes to scheduleRefresh, busy and message
    // included. A burst of signals therefore costs one rebuild.
    for (auto changed : {&PrivacyModel::tabChanged, &PrivacyModel::browsersChanged, &PrivacyModel::runningChanged,
                         &PrivacyModel::extensionsChanged, &PrivacyModel::recentChanged, &PrivacyModel::wifiChanged,
                         &PrivacyModel::shellHistoryChanged, &PrivacyModel::quickLookSizeChanged,
                         &PrivacyModel::messageChanged, &PrivacyModel::busyChanged})
        connect(&m_model, changed, this, &PrivacyResults::scheduleRefresh);

    // Linux announces no application launches: the running browsers are looked at
    // again every few seconds while the results are shown.
    auto* poll = new QTimer(this);
    poll->setInterval(runningPollMs);
    connect(poll, &QTimer::timeout, &m_model, [this] { m_model.refreshRunning(); });
    poll->start();
    // The first build is direct, so the content, the bar and their accessors are valid as soon as
    // the constructor returns.
    refresh();
}

// Changes come in bursts (a scan replaces every list): the tab is built once
// after them, never inside the click that caused them.
void PrivacyResults::scheduleRefresh()
{
    // The first change queues a zero-delay call, and later changes return here until it runs. The
    // flag is cleared before refresh, so a change emitted during the rebuild schedules another
    // pass instead of being lost.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshPending = false;
        refresh();
    });
}

void PrivacyResults::refresh()
{
    showHeader();
    showTab();
    showBottomBar();
}

void PrivacyResults::showHeader()
{
    m_header->setTitle(formatBytes(m_model.browserTotal()) + QStringLiteral(" of browsing data found"));
    // The model's message, when there is one, replaces the counts line.
    m_header->setSubtitle(m_model.messageText() ? *m_model.messageText() : counts(m_model));
    m_tabs->setSelection(int(PrivTab::Case(m_model.tab())));
}

void PrivacyResults::showTab()
{
    // The offset is read before the old content is cleared and set again from a zero-delay call. A
    // rebuild, such as one caused by ticking a box, then keeps the list where it was instead of
    // jumping to the top.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    Boxes::clear(m_tabHolder);
    switch (PrivTab::Case(m_model.tab())) {
    case PrivTab::browsers:
        m_content = PrivacyTabs::browsers(m_model);
        break;
    case PrivTab::extensions:
        m_content = PrivacyTabs::extensions(m_model);
        break;
    case PrivTab::recent:
        m_content = PrivacyTabs::recent(m_model);
        break;
    case PrivTab::wifi:
        m_content = PrivacyTabs::wifi(m_model);
        break;
    case PrivTab::permissions:
        m_content = PrivacyTabs::permissions(m_model);
        break;
    case PrivTab::extras:
        m_content = PrivacyTabs::extras(m_model, this);
        break;
    }
    // m_content is kept so tabContent() returns the widget now shown.
    m_tabHolder->addWidget(m_content);
    QTimer::singleShot(0, this, [this, scrolled] { m_scroll->verticalScrollBar()->setValue(scrolled); });
}

void PrivacyResults::showBottomBar()
{
    // The bar is rebuilt on every refresh, so its label, amount and disabled state follow the
    // selection and the busy flag.
    Boxes::clear(m_bottomHolder);
    m_bottom = makeBottomBar();
    // Permissions and Extras give no bar, so m_bottom becomes null and the holder stays empty.
    if (m_bottom)
        m_bottomHolder->addWidget(m_bottom);
}

BottomBar* PrivacyResults::makeBottomBar()
{
    const bool busy = m_model.busy();
    BottomBar* bar = nullptr;
    switch (PrivTab::Case(m_model.tab())) {
    case PrivTab::browsers: {
        const qint64 selected = m_model.browserSelected();
        // Example: with nothing selected, the amount is formatBytes(0) and the button is disabled.
        // While the model is busy, the label reads "Working…" and the button stays disabled even
        // with a selection.
        bar = new BottomBar(Module::privacy, busy ? QStringLiteral("Working\u2026") : QStringLiteral("Clean"),
                            formatBytes(selected), selected == 0 || busy);
        TextLabel* note = TextLabel::wrapped(QStringLiteral("Open browsers are skipped. Every file is shown for review "
                                                            "first."),
                                             Symbols::textFont(11), Theme::faintText());
        note->setMaximumWidth(220);
        bar->addLeading(note);
        connect(bar, &BottomBar::actionClicked, &m_model, [this] { m_model.cleanBrowsers(); });
        break;
    }
    case PrivTab::extensions: {
        const qsizetype count = m_model.selectedExtensions().size();
        bar = new BottomBar(Module::privacy, QStringLiteral("Remove"), QStringLiteral("%1 selected").arg(count),
                            count == 0 || busy);
        bar->addLeading(TextLabel::oneLine(QStringLiteral("Quit the browser first."), Symbols::textFont(11),
                                           Theme::faintText()));
        connect(bar, &BottomBar::actionClicked, &m_model, [this] { m_model.removeExtensions(); });
        break;
    }
    case PrivTab::recent: {
        const qsizetype count = m_model.recentSelected().size();
        bar = new BottomBar(Module::privacy, QStringLiteral("Clear"), QStringLiteral("%1 list(s)").arg(count),
                            count == 0 || busy);
        connect(bar, &BottomBar::actionClicked, &m_model, [this] { m_model.clearRecent(); });
        break;
    }
    case PrivTab::wifi: {
        const qsizetype count = m_model.selectedNetworks().size();
        // Unlike the other tabs, busy does not disable this button; an empty selection or a
        // missing Wi‑Fi interface does.
        bar = new BottomBar(Module::privacy, QStringLiteral("Forget"), QStringLiteral("%1 network(s)").arg(count),
                            count == 0 || !m_model.wifi().interface);
        // Forgetting goes through a confirmation first instead of calling the model directly.
        connect(bar, &BottomBar::actionClicked, this, &PrivacyResults::confirmForget);
        break;
    }
    case PrivTab::permissions:
    case PrivTab::extras:
        break;
    }
    return bar;
}

void PrivacyResults::confirmForget()
{
    // The text is the platform's intro, a blank line, one chosen network per line, a blank line,
    // then the platform's closing words. The model's forgetNetworks is passed as the confirm
    // action.
    const QString message = PlatformWords::networksToForget() + QStringLiteral("\n\n")
                            + chosenNetworks(m_model).join(u'\n')
                            + QStringLiteral("\n\n") + PlatformWords::forgetNetworksTail();
    ConfirmDialog::ask(this,
                       QStringLiteral("Forget %1 Wi\u2011Fi network(s)?").arg(m_model.selectedNetworks().size()),
                       message, QStringLiteral("Forget Networks"), [this] { m_model.forgetNetworks(); });
}

#include "moc_PrivacyResults.cpp"
