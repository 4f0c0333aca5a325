/*
 * Swallows the Quit event while a removal is working, then quits once the removal's working state
 * turns off.
 */
#include "app/QuitGuard.h"

#include "removal/RemovalCenter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

QuitGuard::QuitGuard(RemovalCenter& removal, Quit quit, QObject* parent)
    : QObject(parent)
    , m_removal(removal)
    , m_quit(quit ? std::move(quit) : Quit(&QCoreApplication::quit))
{
    connect(&m_removal, &RemovalCenter::workingChanged, this, &QuitGuard::removalWorkingChanged);
}

bool QuitGuard::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops the event, so the application does not quit yet.
    if (event->type() == QEvent::Quit && m_removal.working()) {
        m_holding = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void QuitGuard::removalWorkingChanged()
{
    // Acts only on a held quit, and only once the removal has stopped working.
    if (!m_holding || m_removal.working())
        return;
    m_holding = false;
    // Queued, so that the step that ended the removal has finished whatever it
    // records after saying so.
    QTimer::singleShot(0, this, [this] { m_quit(); });
}

#include "moc_QuitGuard.cpp"
