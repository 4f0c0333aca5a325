#pragma once

#include "performance/ProcessRow.h"
#include "platform/processes/ProcessSignal.h"

#include <QTimer>
#include <QWidget>

class PerformanceModel;
class QVBoxLayout;
class Spinner;

// "Using the most memory": one row per listed process with its processor share,
// memory and a Quit button (none for Brimstack's and the desktop session's own
// processes, off while its request is pending); a spinner while the list is empty.
// A process keeps its row from one listing to the next, so the keyboard focus stays
// where it was; when the process whose Quit has it leaves the list, the list itself
// takes it.
//
// The list holds still while the pointer is over it, a control of a row has the
// focus, or a quit is under way: the rows keep their order and only their figures
// change, so the Quit aimed at stays the one of the process it was aimed at. After
// a press of Quit, or a question before ending a process, it holds 3 s more once
// those have left. A row whose process the latest listing no longer shows keeps its
// place with its Quit off, and one whose process has ended says "Ended" and offers
// no Quit; new processes join when the order is brought up to date. A Quit that goes
// off with the keyboard on it hands the focus to its row, which rings and is read
// as quitting.
//
// A pointer press on a row that moved into its place in the last 0.6 s is ignored, and a
// row that has the keyboard after its Quit went off passes Tab on to the next Quit.
// The rows are read to a screen reader in the order shown.
//
// A row whose program name another row also shows adds its process id; every row's
// tooltip gives the id and the command line. A Quit that finds no window to ask
// asks the user before the process is ended, and stays off until the user has
// answered.
class ProcessListCard : public QWidget
{
    Q_OBJECT

public:
    explicit ProcessListCard(PerformanceModel& model, QWidget* parent = nullptr);
    ~ProcessListCard() override;

    // The rows shown, each named after its process id.
    QList<QWidget*> rows() const;
    Spinner* spinner() const { return m_spinner; }
    // The rows' Quit buttons in the rows' order (hidden ones too).
    QList<QWidget*> quitButtons() const;
    // After a press, how long the order holds once nothing else holds it.
    static constexpr int holdAfterPressMs = 3000;
    // A pointer press on a row that moved into its place this recently is ignored:
    // it was aimed at the row that was there.
    static constexpr int pressIgnoredAfterMoveMs = 600;

    // The order of the rows is held.
    bool isHeld() const;

    // "13%" for 12.6.
    static QString cpuText(double cpu);

signals:
    // The rows were made again or put in another order.
    void rowsChanged();

protected:
    void enterEvent(QEnterEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void leaveEvent(QEvent* event) override;

private:
    class Line;

    void showProcesses();
    void showFigures();
    void showNames();
    void stackInOrder();
    void showQuitStates();
    bool isHeldNow() const;
    void release();
    void confirmEnd(const ProcessRow& row, ProcessSignal::QuitRequest why);

    PerformanceModel& m_model;
    QVBoxLayout* m_rows;
    QList<Line*> m_lines;
    Spinner* m_spinner;
    bool m_pointerIn = false;
    bool m_pressed = false; // a Quit was pressed, or a question asked, and the while after it runs
    QTimer m_linger;        // the while a press holds the order
    int m_questions = 0; // open questions before ending a process
    bool m_behind = false; // a listing came while the order was held
};
