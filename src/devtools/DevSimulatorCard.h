#pragma once

#include <QWidget>

#include <functional>

struct DevRuntime;
class DevToolsModel;
class QVBoxLayout;

// The simulators card: simulators whose runtime is gone, with their clean-up, and
// the installed runtimes behind a disclosure, each with its delete command to copy.
class DevSimulatorCard : public QWidget
{
    Q_OBJECT

public:
    // Puts a text on the clipboard.
    using Copy = std::function<void(const QString&)>;

    DevSimulatorCard(DevToolsModel& model, Copy copy, QWidget* parent = nullptr);

    bool showsRuntimes() const { return m_showRuntimes; }
    void setShowRuntimes(bool show);

private:
    void rebuild();
    QWidget* runtimeRow(const DevRuntime& runtime);

    DevToolsModel& m_model;
    Copy m_copy;
    bool m_showRuntimes = false;
    QVBoxLayout* m_box;
};
