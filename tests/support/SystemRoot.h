#pragma once

#include "TestDir.h"

// A temporary folder that stands for the machine's system folders (BRIMSTACK_SYSROOT)
// until destroyed; then the root before it (the test main's bare machine) is back.
class SystemRoot : public TestDir
{
public:
    SystemRoot()
        : m_saved(qgetenv("BRIMSTACK_SYSROOT"))
    {
        qputenv("BRIMSTACK_SYSROOT", path().toUtf8());
    }
    ~SystemRoot()
    {
        if (m_saved.isNull())
            qunsetenv("BRIMSTACK_SYSROOT");
        else
            qputenv("BRIMSTACK_SYSROOT", m_saved);
    }

private:
    QByteArray m_saved;
};
