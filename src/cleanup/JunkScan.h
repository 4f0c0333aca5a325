#pragma once

#include "cleanup/JunkCategory.h"
#include "cleanup/JunkSpec.h"
#include "platform/processes/FileLease.h"

#include <stop_token>

class Exclusions;
class QThreadPool;

// The scan of one junk category: the top-level entries of its roots (and, in a
// Linux place that says so, the entries it picks a few levels down, or only those no
// process holds open, a folder's files asked one by one), each measured with
// everything inside it (all entries at once, in one walk whose helpers run on the
// walks pool).
namespace JunkScan {

// Blocking, touches no shared state, any thread. A root that exists but cannot
// be listed sets the category's error. A set stop token ends the measuring early:
// the result is then incomplete and meant to be dropped. `lease` asks whether a file
// a place offers only while closed is open (FileInUse).
JunkCategory scan(const JunkSpec& spec, const Exclusions& exclusions, QThreadPool& walks, std::stop_token stop = {},
                  FileLease::Asker lease = FileLease::ask);

} // namespace JunkScan
