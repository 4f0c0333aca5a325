#pragma once

#include "ui/stage/Module.h"

#include <QObject>

// Which module the main window shows; the sidebar and the screens that lead to
// another module change it. Main thread only.
class AppState : public QObject
{
    Q_OBJECT

public:
    explicit AppState(QObject* parent = nullptr);

    Module module() const { return m_module; }
    // Selecting the module already shown changes nothing.
    void setModule(Module module);

signals:
    void moduleChanged();

private:
    Module m_module = Module::smartScan;
};
