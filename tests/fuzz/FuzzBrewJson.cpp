#include "FuzzInput.h"

#include "updater/Brew.h"

// Any bytes, read as Homebrew's JSON: the outdated casks and formulae, and the
// applications of casks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    Brew::readOutdated(bytes, BrewItem::Kind::cask);
    Brew::readOutdated(bytes, BrewItem::Kind::formula);
    Brew::readCaskApps(bytes);
    return 0;
}
