/*
 * Builds the memory card: a heading, a spinner and a column of process rows. The column is rebuilt
 * from the PerformanceModel each time its process list changes. Each row holds an icon, the name,
 * right-aligned processor and memory columns, and a Quit button that asks the model to quit that
 * process.
 */
#include "scan/ProcessListCard.h"

#include "platform/Symbols.h"
#include "scan/PerformanceModel.h"
#include "ui/Boxes.h"
#include "ui/GlassButton.h"
#include "ui/Spinner.h"
#include "ui/SymbolImage.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// A fixed-width, right-aligned one-line label, so the figure columns line up from row to row.
TextLabel* column(const QString& text, int width, const QColor& color)
{
    TextLabel* label = TextLabel::oneLine(text, Symbols::textFont(11), color);
    label->setAlignment(Qt::AlignRight);
    label->setFixedWidth(width);
    return label;
}

} // namespace

ProcessListCard::ProcessListCard(PerformanceModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_rows(new QVBoxLayout)
    , m_spinner(new Spinner)
{
    m_rows->setSpacing(8);
    QVBoxLayout* column = Boxes::column(this, 8);
    column->addWidget(TextLabel::oneLine(QStringLiteral("Using the most memory"), Symbols::textFont(14, QFont::DemiBold)));
    column->addWidget(m_spinner);
    column->addLayout(m_rows);
    connect(&m_model, &PerformanceModel::processesChanged, this, &ProcessListCard::showProcesses);
    // Fills the rows once at construction, since processesChanged only reports later changes.
    showProcesses();
}

QString ProcessListCard::cpuText(double cpu)
{
    return QString::asprintf("%.0f%%", cpu);
}

QList<QWidget*> ProcessListCard::rows() const
{
    QList<QWidget*> shown;
    for (int i = 0; i < m_rows->count(); ++i) {
        if (QWidget* row = m_rows->itemAt(i)->widget())
            shown.append(row);
    }
    return shown;
}

void ProcessListCard::showProcesses()
{
    // Empties m_rows before adding the new rows, so rows never pile up across updates.
    Boxes::clear(m_rows);
    for (const ProcessRow& process : m_model.processes())
        m_rows->addWidget(makeRow(process));
    // The spinner shows whenever the list is empty, whatever the reason for it, and hides once any
    // row exists.
    m_spinner->setVisible(m_model.processes().isEmpty());
}

QWidget* ProcessListCard::makeRow(const ProcessRow& process)
{
    auto* row = new QWidget;
    // The object name is the process id, which is how callers of rows() tell the rows apart.
    row->setObjectName(QString::number(process.id));
    QHBoxLayout* line = Boxes::row(row, 10);
    auto* icon = new SymbolImage(QStringLiteral("gearshape"), 14, Theme::softText());
    icon->setFixedSize(20, 20);
    icon->setAlignment(Qt::AlignCenter);
    line->addWidget(icon);
    TextLabel* name = TextLabel::oneLine(process.name, Symbols::textFont(12));
    // The ignored horizontal policy lets a long name shrink instead of widening the row. The
    // stretch of 1 gives the name whatever space the fixed columns leave.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(name, 1);
    line->addWidget(column(cpuText(process.cpu), 40, Theme::faintText()));
    line->addWidget(column(formatBytes(process.memory), 70, Theme::softText()));
    auto* quit = new GlassButton(QStringLiteral("Quit"));
    quit->setObjectName(QStringLiteral("quit"));
    // Captures this row's process by value, so the button quits the process it was made for even
    // after the model's list changes.
    connect(quit, &GlassButton::clicked, &m_model, [this, process] { m_model.quit(process); });
    // Hidden for the desktop session's own processes, keeping its place so the
    // columns stay aligned.
    QSizePolicy keepPlace = quit->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    quit->setSizePolicy(keepPlace);
    quit->setVisible(PerformanceModel::canQuit(process));
    line->addWidget(quit);
    return row;
}

#include "moc_ProcessListCard.cpp"
