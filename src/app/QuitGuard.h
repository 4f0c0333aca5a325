#pragma once

#include <QObject>

#include <functional>

class RemovalCenter;

// Holds the application's quit back while a removal is running: when the
// removal ends, its history and the total freed are recorded on the main
// thread, and quitting first would lose them. The quit goes ahead as soon as
// the removal is over; until then the event loop runs on and the windows stay
// usable. Installed as an event filter on the application, it sees every quit:
// the tray's and menu's command and the one after the last window closed.
class QuitGuard : public QObject
{
    Q_OBJECT

public:
    using Quit = std::function<void()>;

    // `quit` ends the application once the removal is over (QCoreApplication::quit
    // when none is given).
    explicit QuitGuard(RemovalCenter& removal, Quit quit = {}, QObject* parent = nullptr);

    // True while a quit waits for the removal to end.
    bool isHolding() const { return m_holding; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removalWorkingChanged();

    RemovalCenter& m_removal;
    Quit m_quit;
    bool m_holding = false;
};
