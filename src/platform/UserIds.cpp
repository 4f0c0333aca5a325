/*
 * Thin wrappers returning the process's real user, real group and effective user ids.
 */
#include "platform/UserIds.h"

#include <unistd.h>

namespace UserIds {

unsigned int real()
{
    return ::getuid();
}

unsigned int realGroup()
{
    return ::getgid();
}

unsigned int effective()
{
    return ::geteuid();
}

} // namespace UserIds
