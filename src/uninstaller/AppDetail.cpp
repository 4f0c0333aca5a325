/*
 * Shows the uninstaller's selected app: a prompt form when no app is chosen, otherwise a card with
 * the app's header, a box of its running processes, its footprint list with sizes, and the
 * Uninstall button. Every show method reads the model afresh and is connected to the model signals
 * that affect it. The constructor builds every widget before it connects or calls any of them,
 * because showCurrent reaches the button and the footprint labels through showFigures. The three
 * calls at the end fill in the model's current state.
 */
#include "uninstaller/AppDetail.h"

#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "uninstaller/FootprintRow.h"
#include "uninstaller/UninstallerModel.h"
#include "ui/controls/ActionCircle.h"
#include "ui/paint/Boxes.h"
#include "ui/containers/Card.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/HeroIcon.h"
#include "ui/stage/Module.h"
#include "ui/containers/Panel.h"
#include "ui/paint/Pill.h"
#include "ui/containers/ScrollArea.h"
#include "ui/charts/Spinner.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "util/Text.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr qreal buttonSize = 116;

QColor accent()
{
    return Module(Module::uninstaller).tint();
}

// Adds up only the ticked items; an empty list gives 0. For example, a ticked item of 10 MB and an
// unticked one of 5 MB give 10 MB.
qint64 selectedBytes(const QList<Footprint>& footprint)
{
    qint64 bytes = 0;
    for (const Footprint& item : footprint) {
        if (item.selected)
            bytes += item.size;
    }
    return bytes;
}

// Only the file name of the process path is shown, with " (system)" added for root. For example,
// root running /usr/libexec/foo shows as "foo (system)".
QString processName(const RunningProcess& process)
{
    const QString name = QFileInfo(process.path).fileName();
    return process.user == u"root" ? name + QStringLiteral(" (system)") : name;
}

} // namespace

AppDetail::AppDetail(UninstallerModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* cardContent = new QWidget;
    QVBoxLayout* inside = Boxes::column(cardContent, 14);
    inside->addWidget(makeHeader());
    inside->addWidget(makeProcessesBox());
    inside->addWidget(makeTitleRow());
    inside->addWidget(makeFootprintList(), 1);
    m_uninstall = new ActionCircle(QStringLiteral("Uninstall"), QString(), accent(), false, buttonSize);
    // With the model as the context object, the connection ends when either the button or the
    // model is destroyed.
    connect(m_uninstall, &ActionCircle::clicked, &m_model, [this] { m_model.uninstall(); });
    inside->addWidget(m_uninstall, 0, Qt::AlignHCenter);
    // Room for the button's glow, which reaches past the circle.
    inside->addSpacing(12);
    m_card = new Card(20, cardContent);

    QVBoxLayout* column = Boxes::column(this, 0);
    column->addWidget(makeEmptyForm(), 1);
    column->addWidget(m_card, 1);

    connect(&m_model, &UninstallerModel::selectedAppChanged, this, &AppDetail::showCurrent);
    connect(&m_model, &UninstallerModel::appsChanged, this, &AppDetail::showCurrent);
    connect(&m_model, &UninstallerModel::lastResultChanged, this, &AppDetail::showCurrent);
    connect(&m_model, &UninstallerModel::processesChanged, this, &AppDetail::showProcesses);
    connect(&m_model, &UninstallerModel::footprintChanged, this, &AppDetail::showFootprint);
    connect(&m_model, &UninstallerModel::scanningChanged, this, &AppDetail::showFootprint);
    connect(&m_model, &UninstallerModel::busyChanged, this, &AppDetail::showButton);
    // These three calls cover every part that the connected signals would otherwise fill in.
    showCurrent();
    showProcesses();
    showFootprint();
}

// Gives the text "App " followed by the formatted app size, then " + " and the formatted size of
// the ticked items.
QString AppDetail::figuresText(qint64 appSize, qint64 selected)
{
    return QStringLiteral("App ") + formatBytes(appSize) + QStringLiteral(" + ") + formatBytes(selected);
}

QString AppDetail::versionLine(const AppInfo& app)
{
    // When the app has no version, this part is left empty. The version and the bundle ID are
    // joined with " · ".
    const QString version = app.version.isEmpty() ? QString() : QStringLiteral("Version ") + app.version;
    return joinKnown({version, app.bundleID}, QStringLiteral(" · "));
}

QWidget* AppDetail::makeEmptyForm()
{
    m_empty = new QWidget;
    QVBoxLayout* column = Boxes::column(m_empty, 14, {40, 0, 40, 0});
    column->addStretch(1);
    column->addWidget(new HeroIcon(QStringLiteral("xmark.bin.fill"), accent(), 96), 0, Qt::AlignHCenter);
    // Set in showCurrent to the model's last result, or to a prompt when there is none.
    m_result = TextLabel::wrapped({}, Symbols::textFont(17, QFont::DemiBold));
    m_result->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_result);
    TextLabel* text = TextLabel::wrapped(
        PlatformWords::appLeftovers()
            + QStringLiteral(" Brimstack finds them, stops what's running and removes it all — after you review the "
                             "list."),
        Symbols::textFont(13), Theme::softText());
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    column->addStretch(1);
    return m_empty;
}

QWidget* AppDetail::makeHeader()
{
    m_icon = new FileIcon(QUrl(), 44);
    m_name = TextLabel::oneLine({}, Symbols::textFont(18, QFont::DemiBold));
    m_running = new Pill(QStringLiteral("Running"), Theme::green());
    m_version = TextLabel::oneLine({}, Symbols::textFont(12), Theme::softText());
    m_path = TextLabel::oneLine({}, Symbols::textFont(11), Theme::faintText(), Qt::ElideMiddle);
    // The Ignored horizontal policy lets long version or path text be elided rather than widen the
    // card.
    for (TextLabel* label : {m_version, m_path})
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addWidget(m_name);
    nameRow->addWidget(m_running);
    nameRow->addStretch(1);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addLayout(nameRow);
    texts->addWidget(m_version);
    texts->addWidget(m_path);

    auto* header = new QWidget;
    QHBoxLayout* row = Boxes::row(header, 12);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    return header;
}

QWidget* AppDetail::makeProcessesBox()
{
    // The panel is yellow at 8 % opacity with a radius of 10.
    m_processesBox = new Panel(Theme::withOpacity(Theme::yellow(), 0.08), 10);
    m_processCount = TextLabel::oneLine({}, Symbols::textFont(12, QFont::DemiBold));
    m_processNames = TextLabel::wrapped({}, Symbols::textFont(12), Theme::softText());
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_processCount);
    texts->addWidget(m_processNames);
    texts->addWidget(TextLabel::wrapped(QStringLiteral("They will be stopped automatically when you uninstall."),
                                        Symbols::textFont(11), Theme::faintText()));
    QHBoxLayout* row = Boxes::row(m_processesBox, 10, {12, 10, 12, 10});
    row->addWidget(new SymbolImage(QStringLiteral("bolt.horizontal.circle.fill"), 18, Theme::yellow()), 0,
                   Qt::AlignTop);
    row->addLayout(texts, 1);
    return m_processesBox;
}

QWidget* AppDetail::makeTitleRow()
{
    m_spinner = new Spinner(14);
    m_figures = TextLabel::oneLine({}, Symbols::textFont(12), Theme::softText());
    auto* title = new QWidget;
    QHBoxLayout* row = Boxes::row(title, 8);
    row->addWidget(TextLabel::oneLine(QStringLiteral("Everything it installed"), Symbols::textFont(14, QFont::DemiBold)));
    row->addWidget(m_spinner);
    row->addStretch(1);
    row->addWidget(m_figures);
    return title;
}

QWidget* AppDetail::makeFootprintList()
{
    auto* list = new QWidget;
    QVBoxLayout* column = Boxes::column(list, 2);
    m_noFiles = TextLabel::oneLine(QStringLiteral("No related files found."), Symbols::textFont(12), Theme::faintText());
    column->addWidget(m_noFiles);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(2);
    column->addLayout(m_rows);
    // The stretch keeps the rows packed at the top of the scroll area.
    column->addStretch(1);
    return ScrollArea::over(list, ScrollArea::Bar::thin);
}

void AppDetail::showCurrent()
{
    const std::optional<AppInfo> app = m_model.current();
    // Exactly one of the prompt form and the card is visible at a time.
    m_empty->setVisible(!app);
    m_card->setVisible(app.has_value());
    // The result text is updated even when no app is selected, so an outcome still shows on the
    // prompt form after the app leaves the list.
    m_result->setText(m_model.lastResult().isEmpty() ? QStringLiteral("Pick an app to see everything it installed")
                                                      : m_model.lastResult());
    // The header keeps the previous app's values while the card is hidden.
    if (!app)
        return;
    m_icon->setUrl(QUrl::fromLocalFile(app->url));
    m_icon->setImage(app->icon);
    m_name->setText(app->name);
    m_version->setText(versionLine(*app));
    m_version->setVisible(!m_version->text().isEmpty());
    m_path->setText(prettyPath(app->url));
    showFigures();
}

void AppDetail::showProcesses()
{
    const QList<RunningProcess>& processes = m_model.processes();
    m_running->setVisible(m_model.isRunning());
    // The box hides when nothing is running, but its texts are still set. The Running pill follows
    // isRunning() separately from this list.
    m_processesBox->setVisible(!processes.isEmpty());
    m_processCount->setText(QString::number(processes.size()) + QStringLiteral(" process(es) running from this app"));
    QStringList names;
    for (const RunningProcess& process : processes)
        names.append(processName(process));
    m_processNames->setText(names.join(QStringLiteral(", ")));
}

void AppDetail::showFootprint()
{
    showRows();
    m_spinner->setVisible(m_model.scanning());
    // "No related files found" shows only after scanning has ended with an empty footprint, never
    // while the scan is still going.
    m_noFiles->setVisible(!m_model.scanning() && m_model.footprint().isEmpty());
    showFigures();
    // The button is refreshed here too, since its enabled state depends on scanning as well as on
    // busy.
    showButton();
}

void AppDetail::showRows()
{
    const QList<Footprint>& footprint = m_model.footprint();
    // The existing rows are kept only when the footprint has the same ids in the same order. A
    // toggle keeps the rows, while a new app or a finished scan rebuilds them. An empty footprint
    // with no rows counts as the same.
    const bool sameItems = footprint.size() == m_footprintRows.size()
                           && std::equal(footprint.begin(), footprint.end(), m_footprintRows.begin(),
                                         [](const Footprint& item, const FootprintRow* row) {
                                             return item.id == row->item().id;
                                         });
    // Only the ticks are updated here, so the existing row widgets stay in place and keep their
    // scroll position.
    if (sameItems) {
        for (qsizetype i = 0; i < footprint.size(); ++i)
            m_footprintRows[i]->setTicked(footprint[i].selected);
        return;
    }
    // The row pointer list is emptied along with the layout, so it never refers to rows that were
    // cleared.
    Boxes::clear(m_rows);
    m_footprintRows.clear();
    for (const Footprint& item : footprint) {
        auto* row = new FootprintRow(item, accent());
        connect(row, &FootprintRow::toggleRequested, &m_model, &UninstallerModel::toggle);
        m_rows->addWidget(row);
        m_footprintRows.append(row);
    }
}

void AppDetail::showFigures()
{
    const std::optional<AppInfo> app = m_model.current();
    // An app with no known size counts as 0, and so does no app at all.
    const qint64 appSize = app ? app->size.value_or(0) : 0;
    const qint64 selected = selectedBytes(m_model.footprint());
    m_figures->setText(figuresText(appSize, selected));
    // The button's subtitle shows the total. For example, a 200 MB app with 50 MB of ticked items
    // shows the formatted 250 MB.
    m_uninstall->setSubtitle(formatBytes(appSize + selected));
}

void AppDetail::showButton()
{
    m_uninstall->setTitle(m_model.busy() ? QStringLiteral("Working…") : QStringLiteral("Uninstall"));
    // Uninstall cannot be pressed while the model is busy or still scanning the footprint.
    m_uninstall->setEnabled(!m_model.busy() && !m_model.scanning());
}

#include "moc_AppDetail.cpp"
