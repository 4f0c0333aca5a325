#pragma once

#include "platform/processes/ProcessList.h"

#include <QProcess>
#include <QString>

// An X display that takes every connection and never answers, as a stopped or hung
// X server, or a dead ssh forward, does: a socket of the test's own, under the
// abstract name of an unused display number (no file, nothing of the machine's
// displays touched). Connections wait in its queue, never read.
class SilentDisplay
{
public:
    SilentDisplay();
    ~SilentDisplay();
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;

    // ":N"; empty when no number was free.
    const QString& display() const { return m_display; }

private:
    int m_listener = -1;
    QString m_display;
};

// A process that shows nothing, `sleep`, whose environment names `display` as an
// application's does. Killed when it goes.
class ProcessOnDisplay
{
public:
    explicit ProcessOnDisplay(const QString& display);
    ~ProcessOnDisplay();

    ProcessList::Process record() const;
    // Still running after a short while.
    bool running();
    // Whether a signal ended it (sleep leaves SIGTERM to its default).
    bool endedBySignal();

private:
    QProcess m_process;
};
