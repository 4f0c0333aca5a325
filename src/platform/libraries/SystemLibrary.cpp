/*
 * Opens the library with all symbols bound at once; lookups return null when the open failed, and
 * each missed name replaces the stored error.
 */
#include "platform/libraries/SystemLibrary.h"

#include <dlfcn.h>

SystemLibrary::SystemLibrary(const char* soname)
    : m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL))
{
    if (!m_handle)
        m_error = QStringLiteral("%1 could not be loaded.").arg(QLatin1String(soname));
}

void* SystemLibrary::symbol(const char* name)
{
    if (!m_handle)
        return nullptr;
    void* found = dlsym(m_handle, name);
    if (!found)
        m_error = QStringLiteral("%1 is missing from its library.").arg(QLatin1String(name));
    return found;
}
