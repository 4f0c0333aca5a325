#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

// Holds the module screen beside the sidebar. A new screen replaces the old one
// at once; while the host is on screen the old one's picture fades out over it.
class ScreenHost : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fadeMs = 350;

    explicit ScreenHost(QWidget* parent = nullptr);

    QWidget* screen() const { return m_screen; }
    // Takes ownership of `screen`; the previous screen is discarded.
    void setScreen(QWidget* screen, bool animated);

private:
    QPixmap picture();

    QPointer<QWidget> m_screen;
};
