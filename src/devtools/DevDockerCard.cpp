/*
 * Shows Docker's card in the developer tools view and rebuilds it whole whenever the model reports
 * a Docker change. rebuild() clears the layout and adds the status. When addStatus returns false
 * it stops there; otherwise it adds the disk-usage table and the action buttons. Each button only
 * asks the model to confirm a clean-up or to refresh, so no command runs from this widget. The
 * table reads the model's rows while it is built, so it is only as fresh as the last
 * dockerChanged.
 */
#include "devtools/DevDockerCard.h"

#include "devtools/DevToolCard.h"
#include "devtools/DevToolsModel.h"
#include "platform/desktop/Symbols.h"
#include "ui/containers/Panel.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The table's columns after the type, with their widths.
constexpr int kColumnWidths[] = {60, 60, 90, 130};

// The first cell takes the spare width, and the next four cells are right-aligned at the fixed
// widths of kColumnWidths. Missing cells come out empty because value() returns an empty string
// past the end of the list.
QWidget* tableRow(const QStringList& cells, const QFont& font, const QColor& color)
{
    auto* rowWidget = new QWidget;
    QHBoxLayout* row = Boxes::row(rowWidget, 0);
    TextLabel* type = TextLabel::oneLine(cells.value(0), font, color);
    // The Ignored horizontal policy lets a long type name shrink instead of widening the whole
    // row.
    type->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(type, 1);
    // The loop count has to match the four entries of kColumnWidths, and cells past the fifth are
    // never shown.
    for (int i = 0; i < 4; ++i) {
        TextLabel* cell = TextLabel::oneLine(cells.value(i + 1), font, color);
        cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cell->setFixedWidth(kColumnWidths[i]);
        row->addWidget(cell);
    }
    return rowWidget;
}

GlassButton* button(const char* title, const char* symbol)
{
    return new GlassButton(QString::fromUtf8(title), QString::fromUtf8(symbol));
}

} // namespace

DevDockerCard::DevDockerCard(DevToolsModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_box(Boxes::column(this, 0))
{
    connect(&m_model, &DevToolsModel::dockerChanged, this, &DevDockerCard::rebuild);
    rebuild();
}

QWidget* DevDockerCard::usageTable() const
{
    auto* table = new Panel(Theme::white(0.04), 10);
    QVBoxLayout* column = Boxes::column(table, 4, {10, 10, 10, 10});
    column->addWidget(tableRow({QStringLiteral("Type"), QStringLiteral("Total"), QStringLiteral("Active"),
                                QStringLiteral("Size"), QStringLiteral("Reclaimable")},
                               Symbols::textFont(10, QFont::DemiBold), Theme::faintText()));
    for (const DevDockerRow& row : m_model.docker().rows)
        column->addWidget(tableRow({row.type, row.total, row.active, row.size, row.reclaimable}, Symbols::textFont(12),
                                   Theme::white()));
    return table;
}

void DevDockerCard::rebuild()
{
    // Clearing first keeps repeated change signals from stacking copies of the card.
    Boxes::clear(m_box);
    auto* card = new DevToolCard(QStringLiteral("shippingbox.circle.fill"), QStringLiteral("Docker"),
                                 QStringLiteral("Images, containers, volumes and build cache"), std::nullopt);
    m_box->addWidget(card);
    if (!card->addStatus(m_model.docker().status))
        return;
    card->add(usageTable());

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    GlassButton* buildCache = button("Remove build cache…", "hammer");
    connect(buildCache, &GlassButton::clicked, &m_model, &DevToolsModel::confirmDockerBuildCache);
    GlassButton* prune = button("Remove dangling images & stopped containers…", "trash");
    connect(prune, &GlassButton::clicked, &m_model, &DevToolsModel::confirmDockerSystemPrune);
    GlassButton* refresh = button("Refresh", "arrow.clockwise");
    // Refresh asks the model for a Docker refresh only; the card then rebuilds once dockerChanged
    // arrives.
    connect(refresh, &GlassButton::clicked, &m_model, [this] { m_model.refresh(DevRefresh::docker); });
    actions->addWidget(buildCache);
    actions->addWidget(prune);
    actions->addStretch(1);
    actions->addWidget(refresh);
    card->add(actions);

    GlassButton* volumes = button("Also remove unused volumes (data loss!)…", "exclamationmark.triangle.fill");
    // The red tint sets the volume clean-up apart from the other actions, because it loses data.
    volumes->setTint(Theme::red());
    connect(volumes, &GlassButton::clicked, &m_model, &DevToolsModel::confirmDockerVolumes);
    auto* danger = new QHBoxLayout;
    danger->addWidget(volumes);
    danger->addStretch(1);
    card->add(danger);
}

#include "moc_DevDockerCard.cpp"
