/*
 * Reports the process's real and effective user ids and its real group id straight from the system
 * calls.
 */
#include "platform/files/UserIds.h"

#include <type_traits>
#include <unistd.h>

namespace UserIds {

static_assert(std::is_same_v<UserId, uid_t> && std::is_same_v<GroupId, gid_t>);

UserId real()
{
    return ::getuid();
}

GroupId realGroup()
{
    return ::getgid();
}

UserId effective()
{
    return ::geteuid();
}

} // namespace UserIds
