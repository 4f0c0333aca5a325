#pragma once

// A descriptor that names one process (Linux pidfd). It keeps naming that process
// after it ends, so a signal sent through it never reaches a process that took
// over the pid. Opened and closed by system call alike: descriptor-tracking tools
// (ThreadSanitizer) never see the open, and a close they did see would be matched
// against whatever that number last was.
class ProcessHandle
{
public:
    explicit ProcessHandle(int pid);
    ~ProcessHandle();

    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    // errno of a failed open: ENOSYS on kernels before 5.3.
    int openError() const { return m_openError; }
    int descriptor() const { return m_descriptor; }
    bool signal(int number) const;

private:
    int m_descriptor = -1;
    int m_openError = 0;
};
