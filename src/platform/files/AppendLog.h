#pragma once

#include <QByteArray>
#include <QString>

// A file written one line at a time at its end, each line with one write, so that a
// process killed meanwhile leaves every line whole or not there at all. Nothing is
// written when the file cannot be opened (its folder is made when missing).
class AppendLog
{
public:
    explicit AppendLog(const QString& path);
    ~AppendLog();
    AppendLog(const AppendLog&) = delete;
    AppendLog& operator=(const AppendLog&) = delete;

    void writeLine(const QByteArray& line); // `line` ends with its '\n'
    // Flushes what was written to the device.
    void flush();

    // Empties the file at `path`, if there is one.
    static void empty(const QString& path);

private:
    int m_fd = -1;
};
