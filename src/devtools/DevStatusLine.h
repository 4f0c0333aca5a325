#pragma once

#include "devtools/DevToolStatus.h"

#include <QWidget>

// A tool's status line: a spinner and "Checking…", the reason it cannot be used,
// or nothing once it is ready.
class DevStatusLine : public QWidget
{
    Q_OBJECT

public:
    explicit DevStatusLine(const DevToolStatus& status, QWidget* parent = nullptr);
};
