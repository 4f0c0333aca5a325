#pragma once

#include <QList>
#include <QWidget>

class ActionCircle;
struct AppInfo;
class Card;
class FileIcon;
class FootprintRow;
class Panel;
class Pill;
class QVBoxLayout;
class Spinner;
class TextLabel;
class UninstallerModel;

// The detail beside the application list: without a current application, the
// invitation (or the last uninstall's result); with one, a card with its header,
// its running processes, its footprint with ticks and the Uninstall button.
class AppDetail : public QWidget
{
    Q_OBJECT

public:
    explicit AppDetail(UninstallerModel& model, QWidget* parent = nullptr);

    // The application's size (0 until measured) and the ticked footprint's bytes.
    static QString figuresText(qint64 appSize, qint64 selectedBytes);
    // "Version " + version + " · " + identifier, leaving out what is not known
    // (a damaged AppImage has neither: the line is then empty).
    static QString versionLine(const AppInfo& app);

    QWidget* emptyForm() const { return m_empty; }
    Card* card() const { return m_card; }
    TextLabel* resultLabel() const { return m_result; }
    TextLabel* nameLabel() const { return m_name; }
    TextLabel* versionLabel() const { return m_version; }
    Pill* runningPill() const { return m_running; }
    Panel* processesBox() const { return m_processesBox; }
    TextLabel* processesLine() const { return m_processNames; }
    TextLabel* figuresLabel() const { return m_figures; }
    TextLabel* noFilesLabel() const { return m_noFiles; }
    Spinner* spinner() const { return m_spinner; }
    ActionCircle* uninstallButton() const { return m_uninstall; }
    const QList<FootprintRow*>& footprintRows() const { return m_footprintRows; }

private:
    QWidget* makeEmptyForm();
    QWidget* makeHeader();
    QWidget* makeProcessesBox();
    QWidget* makeTitleRow();
    QWidget* makeFootprintList();
    void showCurrent();
    void showProcesses();
    void showFootprint();
    // Rows made anew for a new list; a tick changes only its row.
    void showRows();
    void showFigures();
    void showButton();

    UninstallerModel& m_model;
    QWidget* m_empty = nullptr;
    TextLabel* m_result = nullptr;
    Card* m_card = nullptr;
    FileIcon* m_icon = nullptr;
    TextLabel* m_name = nullptr;
    Pill* m_running = nullptr;
    TextLabel* m_version = nullptr;
    TextLabel* m_path = nullptr;
    Panel* m_processesBox = nullptr;
    TextLabel* m_processCount = nullptr;
    TextLabel* m_processNames = nullptr;
    Spinner* m_spinner = nullptr;
    TextLabel* m_figures = nullptr;
    TextLabel* m_noFiles = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QList<FootprintRow*> m_footprintRows;
    ActionCircle* m_uninstall = nullptr;
};
