#include "performance/ProcessListCard.h"

#include "platform/desktop/Symbols.h"
#include "performance/PerformanceModel.h"
#include "ui/paint/Boxes.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/paint/Dimming.h"
#include "ui/paint/FocusRing.h"
#include "ui/dialogs/EndAnywayDialog.h"
#include "ui/controls/GlassButton.h"
#include "ui/charts/Spinner.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "util/Text.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QPainter>
#include <QHBoxLayout>
#include <QHash>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// A tooltip shows this much of a command line at most.
constexpr qsizetype maxToolTipCommand = 500;

TextLabel* column(int width, const QColor& color)
{
    TextLabel* label = TextLabel::oneLine({}, Symbols::textFont(11), color);
    label->setAlignment(Qt::AlignRight);
    label->setFixedWidth(width);
    return label;
}

QString toolTipOf(const ProcessRow& process)
{
    QString command = process.commandLine.isEmpty() ? process.path : process.commandLine;
    if (command.size() > maxToolTipCommand)
        command = command.left(maxToolTipCommand) + u'…';
    return QStringLiteral("Process ID %1\n%2").arg(process.id).arg(command);
}

} // namespace

// One listed process. It stays the same widget while its process stays listed,
// so that a listing never takes the keyboard focus from its Quit button.
class ProcessListCard::Line : public QWidget
{
public:
    Line(const ProcessRow& process, PerformanceModel& model, std::function<void()> pressed, QWidget* parent)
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
        m_name->setObjectName(QStringLiteral("name"));
        m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(m_name, 1);
        line->addWidget(m_cpu);
        line->addWidget(m_memory);
        m_quit->setObjectName(QStringLiteral("quit"));
        // Reached by Tab, not taken by a click: the list holds still while the
        // keyboard is in it, and a Quit pressed with the pointer would otherwise
        // hold it after the pointer has left.
        m_quit->setFocusPolicy(Qt::TabFocus);
        m_quit->installEventFilter(this);
        QObject::connect(m_quit, &GlassButton::clicked, &model, [this, &model, pressed = std::move(pressed)] {
            pressed();
            model.quit(m_process);
        });
        line->addWidget(m_quit);
        // Hidden for Brimstack's and the desktop session's own processes, keeping
        // its place so the columns stay aligned. (Shown only once it is inside the
        // row: shown before, it would open as a window of its own.)
        QSizePolicy keepPlace = m_quit->sizePolicy();
        keepPlace.setRetainSizeWhenHidden(true);
        m_quit->setSizePolicy(keepPlace);
        m_quit->setVisible(PerformanceModel::canQuit(process));
        setProcess(process);
        setLabel(process.name);
    }

    void setProcess(const ProcessRow& process)
    {
        m_process = process;
        m_listed = true;
        m_cpu->setText(cpuText(process.cpu));
        m_memory->setText(formatBytes(process.memory));
        setToolTip(toolTipOf(process));
    }

    // The name shown, and what the Quit button is read as.
    void setLabel(const QString& label)
    {
        if (label == m_label)
            return;
        m_label = label;
        m_name->setText(label);
        m_quit->setAccessibleName(QStringLiteral("Quit ") + label);
    }

    // The latest listing no longer shows this process: its figures are old, and a
    // request would go to a process that may have ended. One that has ended says so
    // and offers no Quit.
    void setUnlisted(bool ended)
    {
        m_listed = false;
        if (ended && !m_ended) {
            m_ended = true;
            m_cpu->setText({});
            m_memory->setText(QStringLiteral("Ended"));
            m_quit->hide();
        }
    }

    bool offersQuit(const PerformanceModel& model) const { return m_listed && !model.isQuitting(m_process); }

    // What the row is read as: its name, and whether its process is quitting or has ended.
    void setState(bool quitting)
    {
        QString name = m_label;
        if (m_ended)
            name += QStringLiteral(", ended");
        else if (quitting)
            name += QStringLiteral(", quitting");
        setAccessibleName(name);
    }

    // It has just come to the place it now has, where another row was.
    void moved() { m_placed.start(); }

    const ProcessRow& process() const { return m_process; }
    const QString& label() const { return m_label; }
    GlassButton* quitButton() const { return m_quit; }

protected:
    // A pointer press on a Quit whose row has just moved under the pointer was aimed
    // at the row that was there: it is dropped. (The keyboard's Quit never moves
    // under it: the list holds while the keyboard is in it.)
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        if (watched == m_quit && press && m_placed.isValid() && m_placed.elapsed() < pressIgnoredAfterMoveMs)
            return true;
        return QWidget::eventFilter(watched, event);
    }

    // The row takes the keyboard from its Quit once that goes off, and rings then.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        FocusRing::draw(painter, this, rect(), 6);
    }

private:
    ProcessRow m_process;
    QString m_label;
    bool m_listed = true;
    bool m_ended = false;
    QElapsedTimer m_placed; // since it last moved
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
    // Takes the focus from a row that goes, never from Tab.
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(QStringLiteral("Using the most memory"));
    m_rows->setSpacing(8);
    QVBoxLayout* column = Boxes::column(this, 8);
    column->addWidget(TextLabel::oneLine(QStringLiteral("Using the most memory"), Symbols::textFont(14, QFont::DemiBold)));
    column->addWidget(m_spinner);
    column->addLayout(m_rows);
    // A list that shows no row yet has none to hold: a pointer resting over the
    // spinner would otherwise keep it spinning, and the rows away, until it moved.
    connect(&m_model, &PerformanceModel::processesChanged, this, [this] {
        if (isHeld() && !m_lines.isEmpty())
            showFigures();
        else
            showProcesses();
    });
    connect(&m_model, &PerformanceModel::quittingChanged, this, [this] {
        showQuitStates();
        release();
    });
    m_linger.setSingleShot(true);
    m_linger.setInterval(holdAfterPressMs);
    connect(&m_linger, &QTimer::timeout, this, [this] {
        m_pressed = false;
        release();
    });
    connect(&m_model, &PerformanceModel::endConfirmationNeeded, this, &ProcessListCard::confirmEnd);
    // Queued: the list moves the focus itself while it changes its rows.
    connect(qApp, &QApplication::focusChanged, this, &ProcessListCard::release, Qt::QueuedConnection);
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

bool ProcessListCard::isHeld() const
{
    return isHeldNow() || m_pressed;
}

// The list itself holds the focus only when a row that went gave it up: no row is
// under the keyboard then.
bool ProcessListCard::isHeldNow() const
{
    const QWidget* focused = QApplication::focusWidget();
    if (m_pointerIn || m_questions > 0 || (focused && focused != this && isAncestorOf(focused)))
        return true;
    return std::any_of(m_lines.cbegin(), m_lines.cend(),
                       [this](const Line* line) { return m_model.isQuitting(line->process()); });
}

void ProcessListCard::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_pointerIn = true;
    m_linger.stop();
}

void ProcessListCard::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_pointerIn = false;
    release();
}

// Once neither the pointer nor the focus holds it, and no quit is under way, the
// list shows the latest listing in its order; after a press, only once that has
// lasted a while, so that a pointer that comes back finds the rows where it left them.
void ProcessListCard::release()
{
    if (isHeldNow()) {
        m_linger.stop();
        return;
    }
    if (m_pressed) {
        if (!m_linger.isActive())
            m_linger.start();
        return;
    }
    if (m_behind)
        showProcesses();
}

// While held: the rows stay, in their order; those the listing shows take its
// figures, the others keep their place with their Quit off.
void ProcessListCard::showFigures()
{
    QHash<ProcessRow::Key, const ProcessRow*> listed;
    for (const ProcessRow& process : m_model.processes())
        listed.insert(process.key(), &process);
    for (Line* line : std::as_const(m_lines)) {
        if (const ProcessRow* process = listed.value(line->process().key()))
            line->setProcess(*process);
        else
            line->setUnlisted(m_model.hasEnded(line->process()));
    }
    m_behind = true;
    showQuitStates();
}

// Each listing updates the rows of processes still listed in place and puts
// them in the new order; rows of ended processes go, new ones are made. When
// the focus was in a row that went, it goes to the list itself: a Quit that the
// keyboard is on always belongs to the process it was put on.
void ProcessListCard::showProcesses()
{
    m_behind = false;
    QHash<ProcessRow::Key, Line*> previous;
    for (Line* line : std::as_const(m_lines))
        previous.insert(line->process().key(), line);
    const QWidget* focused = QApplication::focusWidget();

    QList<Line*> lines;
    for (const ProcessRow& process : m_model.processes()) {
        Line* line = previous.take(process.key());
        if (line)
            line->setProcess(process);
        else
            line = new Line(process, m_model, [this] { m_pressed = true; }, this);
        // A row that takes the place another row had may be under the pointer.
        if (lines.size() < m_lines.size() && m_lines[lines.size()] != line)
            line->moved();
        lines.append(line);
    }
    // The same rows in the same order keep their layout: nothing to place again.
    if (lines != m_lines) {
        while (QLayoutItem* item = m_rows->takeAt(0))
            delete item;
        for (Line* line : std::as_const(lines))
            m_rows->addWidget(line);
        m_lines = lines;
        stackInOrder();
    }

    // The focus goes to the list before the row is hidden: hiding it would pass
    // the focus on along the chain, to whichever Quit comes next.
    const bool focusLeft = std::any_of(previous.cbegin(), previous.cend(),
                                       [focused](const Line* gone) { return gone->isAncestorOf(focused); });
    if (focusLeft)
        setFocus(Qt::OtherFocusReason);
    for (Line* gone : std::as_const(previous)) {
        gone->hide();
        gone->deleteLater();
    }
    m_spinner->setVisible(m_model.processes().isEmpty());
    showNames();
    showQuitStates();
    emit rowsChanged();
}

// A screen reader meets a widget's children in their stacking order, which is the
// order they were made in: the rows are stacked in the order shown. Only the rows
// out of order are moved (restacking a row repaints it), those outside the
// longest run of rows already in order.
void ProcessListCard::stackInOrder()
{
    const QObjectList& children = this->children();
    QList<qsizetype> stacked; // of each row, in the order shown: its place in the stack
    for (Line* line : std::as_const(m_lines))
        stacked.append(children.indexOf(line));
    const qsizetype count = stacked.size();
    // The longest run of rows whose places rise, in O(n²): ten rows at most.
    QList<qsizetype> length(count, 1);
    QList<qsizetype> before(count, -1);
    for (qsizetype i = 0; i < count; ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (stacked[j] < stacked[i] && length[j] + 1 > length[i]) {
                length[i] = length[j] + 1;
                before[i] = j;
            }
        }
    }
    QList<bool> inOrder(count, false);
    for (qsizetype i = count > 0 ? std::max_element(length.begin(), length.end()) - length.begin() : -1; i >= 0;
         i = before[i])
        inOrder[i] = true;
    // From the last row up, so that each one's follower already has its place.
    for (qsizetype i = count - 1; i >= 0; --i) {
        if (inOrder[i])
            continue;
        if (i + 1 < count)
            m_lines[i]->stackUnder(m_lines[i + 1]);
        else
            m_lines[i]->raise();
    }
}

// A row that took the keyboard from its Quit passes it on as that Quit would
// have: Tab goes to the next Quit that is on, past the rows whose Quit is off.
bool ProcessListCard::focusNextPrevChild(bool next)
{
    const auto row = std::find_if(m_lines.cbegin(), m_lines.cend(), [](const Line* line) { return line->hasFocus(); });
    if (row == m_lines.cend())
        return QWidget::focusNextPrevChild(next);
    QWidget* from = (*row)->quitButton();
    for (QWidget* stop = next ? from->nextInFocusChain() : from->previousInFocusChain(); stop && stop != from;
         stop = next ? stop->nextInFocusChain() : stop->previousInFocusChain()) {
        if ((stop->focusPolicy() & Qt::TabFocus) && stop->isEnabled() && stop->isVisible()
            && stop->window() == window()) {
            stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

// "python3.11" seven times cannot be told apart: such rows add their ids.
void ProcessListCard::showNames()
{
    QHash<QString, int> uses;
    for (const Line* line : std::as_const(m_lines))
        ++uses[line->process().name];
    for (Line* line : std::as_const(m_lines)) {
        const ProcessRow& process = line->process();
        line->setLabel(uses.value(process.name) > 1 ? QStringLiteral("%1 (%2)").arg(process.name).arg(process.id)
                                                    : process.name);
    }
}

// A Quit about to go off with the focus on it hands the focus on first, as a row
// that goes does (Qt would pass it on to the next process's Quit): to its row when
// it was pressed, which then holds the rows still; otherwise to the list.
void ProcessListCard::showQuitStates()
{
    for (Line* line : std::as_const(m_lines)) {
        const bool quitting = m_model.isQuitting(line->process());
        line->setState(quitting);
        const bool on = line->offersQuit(m_model);
        if (on == line->quitButton()->isEnabled())
            continue;
        if (!on && line->quitButton()->hasFocus()) {
            if (quitting)
                line->setFocus(Qt::OtherFocusReason);
            else
                setFocus(Qt::OtherFocusReason);
        }
        line->quitButton()->setEnabled(on);
        Dimming::set(line->quitButton(), !on);
    }
}

void ProcessListCard::confirmEnd(const ProcessRow& row, ProcessSignal::QuitRequest why)
{
    QString name = row.name;
    for (const Line* line : std::as_const(m_lines)) {
        if (line->process().key() == row.key())
            name = line->label();
    }
    // The dialog takes the pointer and the focus from the list as it opens, and the
    // pointer comes back to the rows it left once the dialog has closed: they hold
    // still till then, and a while after.
    ++m_questions;
    m_pressed = true;
    const ConfirmDialog* dialog = EndAnywayDialog::ask(this, name, why, [model = &m_model, row] { model->endAnyway(row); });
    connect(dialog, &QDialog::rejected, &m_model, [model = &m_model, row] { model->keepRunning(row); });
    connect(dialog, &QDialog::finished, this, [this] {
        --m_questions;
        m_pointerIn = rect().contains(mapFromGlobal(QCursor::pos()));
        release();
    });
}

QList<QWidget*> ProcessListCard::quitButtons() const
{
    QList<QWidget*> buttons;
    for (const Line* line : m_lines)
        buttons.append(line->quitButton());
    return buttons;
}

#include "moc_ProcessListCard.cpp"
