/*
 * Builds the results stage around the model: a header with Choose Folder and Refresh, a
 * breadcrumb, the donut with the total in its middle, and the list. Every user action goes to the
 * model. The model's signals come back through showItems, which redraws the chart and list and
 * then calls showHeader to refresh the texts, breadcrumb and tab order. The constructor calls
 * showItems once, so a stage made mid-measurement starts in step.
 */
#include "spacemap/SpaceResults.h"

#include "platform/desktop/Symbols.h"
#include "platform/machine/BlockDevices.h"
#include "spacemap/DozozEdorModel.h"
#include "spacemap/SpaceBreadcrumb.h"
#include "spacemap/SpaceList.h"
#include "spacemap/SpaceSlices.h"
#include "ui/charts/DonutChart.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/TabOrder.h"
#include "ui/controls/TextButton.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/ModuleHeader.h"
#include "util/Text.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int chartSide = 260;
constexpr int resultsSideInset = 28;

} // namespace

SpaceResults::SpaceResults(DozozEdorModel& model, FolderChooser chooseFolder, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_chooseFolder(std::move(chooseFolder))
    , m_header(new ModuleHeader(Module::dozozEdor, {}, {}))
    , m_breadcrumb(new SpaceBreadcrumb)
    , m_list(new SpaceList)
{
    auto* choose = new GlassButton(QStringLiteral("Choose Folder\u2026"), QStringLiteral("folder"));
    connect(choose, &GlassButton::clicked, this, [this] {
        // The picker opens at the current folder; a cancelled pick (an empty optional) leaves the
        // map as it is.
        if (const std::optional<QString> chosen = m_chooseFolder(m_model.current()))
            m_model.start(*chosen);
    });
    m_refresh = new GlassButton(QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"));
    connect(m_refresh, &GlassButton::clicked, &m_model, [this] { m_model.refresh(); });
    m_header->addTrailing(choose);
    m_header->addTrailing(m_refresh);

    // Index 0 is the root, and each later index is one level deeper.
    connect(m_breadcrumb, &SpaceBreadcrumb::jumpRequested, &m_model, [this](qsizetype i) { m_model.jump(i); });
    connect(m_list, &SpaceList::openRequested, &m_model, [this](const SpaceItem& item) { m_model.open(item); });
    connect(m_list, &SpaceList::removeRequested, &m_model, [this](const SpaceItem& item) { m_model.remove(item); });
    connect(m_list, &SpaceList::neverTouchRequested, &m_model,
            [this](const SpaceItem& item) { m_model.neverTouch(item); });

    auto* body = new QHBoxLayout;
    body->setSpacing(24);
    // Only the left side is inset here; the right inset comes from the list's own padding below.
    body->setContentsMargins(resultsSideInset, 0, 0, 16);
    body->addWidget(makeChartArea(), 0, Qt::AlignTop);
    // The list's own padding keeps its rows off the right edge and lets its bar
    // sit at the window's edge.
    m_list->setPadding(QMargins(0, 0, resultsSideInset, 0));
    body->addWidget(m_list, 1);

    auto* crumbs = new QWidget;
    Boxes::row(crumbs, 0, {resultsSideInset, 0, resultsSideInset, 10})->addWidget(m_breadcrumb);

    QVBoxLayout* column = Boxes::column(this, 0);
    column->addWidget(m_header);
    column->addWidget(crumbs);
    column->addLayout(body, 1);

    connect(&m_model, &DozozEdorModel::pathChanged, this, &SpaceResults::showHeader);
    connect(&m_model, &DozozEdorModel::loadingChanged, this, &SpaceResults::showHeader);
    connect(&m_model, &DozozEdorModel::messageChanged, this, &SpaceResults::showHeader);
    connect(&m_model, &DozozEdorModel::itemsChanged, this, &SpaceResults::showItems);
    showItems();
}

QWidget* SpaceResults::makeChartArea()
{
    auto* area = new QWidget;
    // Ten more than the square, for the chart's offset from the top.
    area->setFixedSize(chartSide, chartSide + 10);
    m_chart = new DonutChart;
    m_total = TextLabel::oneLine({}, Symbols::textFont(22, QFont::Bold), Theme::white());
    m_caption = TextLabel::oneLine({}, Symbols::textFont(11), Theme::softText());
    m_total->setAlignment(Qt::AlignHCenter);
    m_caption->setAlignment(Qt::AlignHCenter);
    auto* centre = new QVBoxLayout;
    centre->setSpacing(2);
    centre->addStretch(1);
    centre->addWidget(m_total, 0, Qt::AlignHCenter);
    centre->addWidget(m_caption, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    // The chart and its centred texts share one square, 10 points below the top.
    auto* stack = new QGridLayout(area);
    stack->setContentsMargins(0, 10, 0, 0);
    stack->addWidget(m_chart, 0, 0);
    stack->addLayout(centre, 0, 0);
    return area;
}

QString SpaceResults::titleFor(const DozozEdorModel& model)
{
    const QString name = QFileInfo(model.current()).fileName();
    // An empty file name, as for "/", shows the startup volume's name instead.
    return name.isEmpty() ? BlockDevices::startupVolumeName() : name;
}

QString SpaceResults::statusFor(const DozozEdorModel& model)
{
    // While loading it counts the entries still pending; afterwards it shows the formatted total
    // and the number of entries.
    if (model.loading())
        return QStringLiteral("Measuring %1 items\u2026").arg(model.pending());
    return QStringLiteral("%1 in %2 items").arg(formatBytes(model.total())).arg(model.items().size());
}

void SpaceResults::showHeader()
{
    m_header->setTitle(titleFor(m_model));
    m_header->setSubtitle(statusFor(m_model));
    m_header->setMessage(m_model.message());
    m_breadcrumb->setPath(m_model.path());
    m_list->setListName(titleFor(m_model));
    // Rerun because setPath may have replaced the breadcrumb's buttons, which would drop them out
    // of the chain.
    orderTabStops();
    m_total->setText(formatBytes(m_model.total()));
    m_caption->setText(m_model.loading() ? QStringLiteral("measuring\u2026") : QStringLiteral("total"));
}

// The breadcrumb's buttons are made anew for each folder: Tab meets them
// between the header's buttons and the list all the same.
void SpaceResults::orderTabStops()
{
    // The chain runs from Refresh through each crumb in path order to the list.
    QList<QWidget*> stops{m_refresh};
    for (QWidget* crumb : m_breadcrumb->buttons())
        stops.append(crumb);
    stops.append(m_list);
    TabOrder::chain(stops);
}

void SpaceResults::showItems()
{
    const QList<SpaceItem> sorted = m_model.sorted();
    // Chart and list take one sorted list, so a position means the same entry in both.
    m_chart->setSlices(spaceSlices(sorted));
    m_list->setItems(sorted);
    // New items also change the total and the counts, so the header is redrawn too.
    showHeader();
}

#include "moc_SpaceResults.cpp"
