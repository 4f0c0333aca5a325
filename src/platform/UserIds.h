#pragma once

// The ids this process runs as.
namespace UserIds {

unsigned int real();
unsigned int realGroup();
unsigned int effective();

} // namespace UserIds
