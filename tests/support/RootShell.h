#pragma once

#include "platform/processes/AdminRunner.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>

// Runs `script` under /bin/sh as the administrator runner does when already root (the
// tests run as root, so it really acts on their temporary trees): `input` on its
// standard input, from a regular file as the runner gives it.
inline AdminRunner::Result runInRootShell(const QString& script, const QByteArray& input)
{
    QTemporaryFile inputFile;
    if (!inputFile.open() || inputFile.write(input) != input.size() || !inputFile.flush())
        return {-1, {}, QStringLiteral("Couldn't write the script's input"), true};
    QProcess shell;
    shell.setStandardInputFile(inputFile.fileName());
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    // Far past any script of the tests, so that one that hangs fails rather than
    // holding the suite.
    if (!shell.waitForFinished(10 * 60 * 1000)) {
        shell.kill();
        shell.waitForFinished(5000);
        return {-1, {}, QStringLiteral("The script did not finish"), true};
    }
    return {shell.exitCode(), QString::fromUtf8(shell.readAllStandardOutput()),
            QString::fromUtf8(shell.readAllStandardError()), true};
}
