#pragma once

// The ids this process runs as.
namespace UserIds {

// The system's user and group ids, as every layer above the platform names them.
using UserId = unsigned int;
using GroupId = unsigned int;

UserId real();
GroupId realGroup();
UserId effective();

} // namespace UserIds
