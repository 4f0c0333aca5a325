#pragma once

#include "ui/stage/StageHost.h"

#include <QPixmap>

// Holds the module screen beside the sidebar. A new screen replaces the old one
// at once; while the host is on screen the old one's picture fades out over it.
class ScreenHost : public StageHost
{
    Q_OBJECT

public:
    static constexpr int fadeMs = 350;

    explicit ScreenHost(QWidget* parent = nullptr);

    QWidget* screen() const { return stage(); }
    // Takes ownership of `screen`; the previous screen is discarded.
    void setScreen(QWidget* screen, bool animated);

private:
    QPixmap picture();
};
