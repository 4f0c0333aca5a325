#pragma once

#include <QByteArray>
#include <QStringList>

#include <cstdio>

// While it lives, what this process writes to one of its standard streams (the
// file descriptor: C stdio, iostreams and Qt's messages alike) goes into a
// temporary file instead of the terminal.
class CapturedOutput
{
public:
    explicit CapturedOutput(int fd);
    ~CapturedOutput();
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Gives the stream back and returns its non-empty lines.
    QStringList lines();

private:
    void restore();

    int m_fd;
    int m_saved = -1;
    std::FILE* m_file = nullptr;
};
