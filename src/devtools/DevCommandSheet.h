#pragma once

#include "devtools/DevCommandRun.h"

#include <QDialog>

class LazyRowList;
class LogView;
class PushButton;
class QHBoxLayout;
class QStackedLayout;
class Spinner;
class TextLabel;

// The confirmation of a developer tool clean-up in three faces: what the command
// will remove with its exact command line; the run, which cannot be dismissed
// until the command ends or times out; and what the command printed. closed()
// says whether the command ran.
class DevCommandSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr int maxPreviewLines = 1000;

    DevCommandSheet(Pools& pools, DevCommand command, DevCommandRun::Runner runner, QWidget* parent = nullptr);

    DevCommandRun& commandRun() const { return *m_run; }
    TextLabel* listTitle() const { return m_listTitle; }
    LazyRowList* previewList() const { return m_preview; }
    LogView* output() const { return m_output; }
    PushButton* runButton() const { return m_runButton; }
    PushButton* cancelButton() const { return m_cancel; }
    PushButton* doneButton() const { return m_done; }
    // The preview's text of row `index` (the "+ N more" line after the last shown).
    QString previewLine(int index) const;

    // Cancel while previewing; nothing while the command runs or after it ran.
    void reject() override;

signals:
    void closed(bool ran);

private:
    QWidget* makeHeader();
    QWidget* makeList();
    QWidget* makeFooter();
    void showState();

    DevCommandRun* m_run;
    TextLabel* m_listTitle = nullptr;
    QStackedLayout* m_lists = nullptr;
    LazyRowList* m_preview = nullptr;
    LogView* m_output = nullptr;
    Spinner* m_spinner = nullptr;
    TextLabel* m_runningText = nullptr;
    PushButton* m_cancel = nullptr;
    PushButton* m_runButton = nullptr;
    PushButton* m_done = nullptr;
};
