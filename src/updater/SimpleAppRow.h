#pragma once

#include "updater/UpdaterApp.h"
#include "updater/UpdaterRowParts.h"

#include <QWidget>

// An installed app with its version and, at its end, what the screen puts there.
class SimpleAppRow : public QWidget
{
    Q_OBJECT

public:
    // Takes ownership of `trailing` (may be nullptr).
    SimpleAppRow(const UpdaterApp& app, QWidget* trailing, UpdaterRowParts::LinkOpener open,
                 QWidget* parent = nullptr);
};
