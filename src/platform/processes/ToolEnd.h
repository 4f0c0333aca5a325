#pragma once

#include <QString>

#include <chrono>

namespace ToolRunner {
struct Result;
}

// How one run of an outside tool ended, and the one line a screen shows when it
// gave no answer. Every screen words a failed tool through failure(), so that an
// ended tool never reads as an empty answer and never shows a signal as a status.
//
//     const ToolEnd end = ToolEnd::of(result);
//     if (!end.answered()) return end.failure(QStringLiteral("brew outdated --cask"));
//     // "brew outdated --cask didn't finish: it was stopped after 120 s"
struct ToolEnd
{
    enum class Kind {
        exited,       // it ended by itself, with `status`
        notStarted,   // it could not be started: `reason`
        timedOut,     // ended at its time-out, `limit`
        outputCapped, // ended once its output passed `cap` bytes
        signalled,    // a signal (`status`) ended it
        stopped,      // the user stopped it
    };

    Kind kind = Kind::notStarted;
    int status = -1; // exited: the exit status; signalled: the signal's number
    std::chrono::milliseconds limit{0};
    qint64 cap = 0;
    QString reason;

    static ToolEnd of(const ToolRunner::Result& result);
    static ToolEnd exited(int status) { return {Kind::exited, status, {}, 0, {}}; }
    static ToolEnd notStarted(const QString& reason) { return {Kind::notStarted, -1, {}, 0, reason}; }

    // It ran to its end by itself (whatever its status): its output is its answer.
    bool answered() const { return kind == Kind::exited; }
    bool succeeded() const { return answered() && status == 0; }

    // Why `tool` gave no answer, as a clause without a full stop: "flatpak failed
    // (exit 1)", "nmcli didn't finish: it ended on signal 15", "… couldn't be started
    // (No such file or directory)". A tool that exited with 0 was asked for this
    // because its output could not be read: "… gave unreadable output".
    QString failure(const QString& tool) const;

    friend bool operator==(const ToolEnd&, const ToolEnd&) = default;
};
