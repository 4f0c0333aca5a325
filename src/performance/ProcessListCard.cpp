#include "performance/ProcessListCard.h"

#include "platform/Symbols.h"
#include "performance/PerformanceModel.h"
#include "ui/Boxes.h"
#include "ui/GlassButton.h"
#include "ui/Spinner.h"
#include "ui/SymbolImage.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "util/Text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

TextLabel* column(int width, const QColor& color)
{
    TextLabel* label = TextLabel::oneLine({}, Symbols::textFont(11), color);
    label->setAlignment(Qt::AlignRight);
    label->setFixedWidth(width);
    return label;
}

// The same process from one listing to the next: its id, and when it started,
// since ids are reused.
using ProcessKey = std::pair<int, qint64>;

ProcessKey keyOf(const ProcessRow& process)
{
    return {process.id, process.startTicks};
}

} // namespace

// One listed process. It stays the same widget while its process stays listed,
// so that a listing never takes the keyboard focus from its Quit button.
class ProcessListCard::Line : public QWidget
{
public:
    Line(const ProcessRow& process, PerformanceModel& model, QWidget* parent)
        : QWidget(parent)
        , m_process(process)
        , m_name(TextLabel::oneLine({}, Symbols::textFont(12)))
        , m_cpu(column(40, Theme::faintText()))
        , m_memory(column(70, Theme::softText()))
        , m_quit(new GlassButton(QStringLiteral("Quit")))
    {
        setObjectName(QString::number(process.id));
        QHBoxLayout* line = Boxes::row(this, 10);
        auto* icon = new SymbolImage(QStringLiteral("gearshape"), 14, Theme::softText());
        icon->setFixedSize(20, 20);
        icon->setAlignment(Qt::AlignCenter);
        line->addWidget(icon);
        m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(m_name, 1);
        line->addWidget(m_cpu);
        line->addWidget(m_memory);
        m_quit->setObjectName(QStringLiteral("quit"));
        QObject::connect(m_quit, &GlassButton::clicked, &model, [this, &model] { model.quit(m_process); });
        line->addWidget(m_quit);
        // Hidden for Brimstack's and the desktop session's own processes, keeping
        // its place so the columns stay aligned. (Shown only once it is inside the
        // row: shown before, it would open as a window of its own.)
        QSizePolicy keepPlace = m_quit->sizePolicy();
        keepPlace.setRetainSizeWhenHidden(true);
        m_quit->setSizePolicy(keepPlace);
        m_quit->setVisible(PerformanceModel::canQuit(process));
        setProcess(process);
    }

    void setProcess(const ProcessRow& process)
    {
        m_process = process;
        m_name->setText(process.name);
        m_cpu->setText(cpuText(process.cpu));
        m_memory->setText(formatBytes(process.memory));
    }

    const ProcessRow& process() const { return m_process; }
    GlassButton* quitButton() const { return m_quit; }

private:
    ProcessRow m_process;
    TextLabel* m_name;
    TextLabel* m_cpu;
    TextLabel* m_memory;
    GlassButton* m_quit;
};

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
    showProcesses();
}

ProcessListCard::~ProcessListCard() = default;

QString ProcessListCard::cpuText(double cpu)
{
    return QString::asprintf("%.0f%%", cpu);
}

QList<QWidget*> ProcessListCard::rows() const
{
    return {m_lines.cbegin(), m_lines.cend()};
}

// Each listing updates the rows of processes still listed in place and puts
// them in the new order; rows of ended processes go, new ones are made. When
// the focus was in a row that went, it moves to the row now in its place.
void ProcessListCard::showProcesses()
{
    QHash<ProcessKey, Line*> previous;
    for (Line* line : std::as_const(m_lines))
        previous.insert(keyOf(line->process()), line);
    const QWidget* focused = QApplication::focusWidget();
    const qsizetype focusedAt = std::find_if(m_lines.cbegin(), m_lines.cend(),
                                             [focused](const Line* line) { return line->isAncestorOf(focused); })
                                - m_lines.cbegin();

    QList<Line*> lines;
    for (const ProcessRow& process : m_model.processes()) {
        Line* line = previous.take(keyOf(process));
        if (line)
            line->setProcess(process);
        else
            line = new Line(process, m_model, this);
        lines.append(line);
    }
    // The same rows in the same order keep their layout: nothing to place again.
    if (lines != m_lines) {
        while (QLayoutItem* item = m_rows->takeAt(0))
            delete item;
        for (Line* line : std::as_const(lines))
            m_rows->addWidget(line);
        m_lines = lines;
    }

    bool focusLeft = false;
    for (Line* gone : std::as_const(previous)) {
        focusLeft = focusLeft || gone->isAncestorOf(focused);
        gone->hide();
        gone->deleteLater();
    }
    if (focusLeft && !m_lines.isEmpty())
        focusQuitNear(std::min(focusedAt, m_lines.size() - 1));
    m_spinner->setVisible(m_model.processes().isEmpty());
}

QList<QWidget*> ProcessListCard::quitButtons() const
{
    QList<QWidget*> buttons;
    for (const Line* line : m_lines)
        buttons.append(line->quitButton());
    return buttons;
}

// The Quit button of the row at `index`, or of the nearest row below or above
// that has one.
void ProcessListCard::focusQuitNear(qsizetype index)
{
    for (qsizetype distance = 0; distance < m_lines.size(); ++distance) {
        for (const qsizetype at : {index + distance, index - distance}) {
            if (at < 0 || at >= m_lines.size())
                continue;
            GlassButton* quit = m_lines[at]->quitButton();
            if (!quit->isHidden()) {
                quit->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
}

#include "moc_ProcessListCard.cpp"
