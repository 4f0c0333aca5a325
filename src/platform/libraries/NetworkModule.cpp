/*
 * Loads the network module on demand and checks that it belongs to this build before handing out
 * its function table. load finds the file through TrustedModule, looks up the one exported entry
 * point, and passes the interface version and layout sizes so that a module from another build
 * answers null. functions runs this once across all threads and caches the outcome, a failure
 * included.
 */
#include "platform/libraries/NetworkModule.h"

#include "platform/libraries/TrustedModule.h"

#include <iterator>
#include <mutex>

#include <dlfcn.h>

namespace NetworkModule {

namespace {

constexpr char kFileName[] = "libbrimstack_network.so";

const Functions* load()
{
    const TrustedModule::Loaded loaded = TrustedModule::load(QLatin1String(kFileName));
    if (!loaded.handle) {
        qWarning("The network module could not be loaded: %s", qPrintable(loaded.error));
        return nullptr;
    }
    using Entry = decltype(&brimstack_network_functions);
    const auto entry = reinterpret_cast<Entry>(dlsym(loaded.handle, "brimstack_network_functions"));
    if (!entry) {
        qWarning("The network module could not be loaded: %s has no entry point", kFileName);
        return nullptr;
    }
    const Functions* offered = entry(kInterfaceVersion, kLayout, std::size(kLayout));
    if (!offered)
        qWarning("The network module could not be loaded: %s is from another build", kFileName);
    return offered;
}

} // namespace

const Functions* functions()
{
    static std::once_flag once;
    static const Functions* loaded = nullptr;
    std::call_once(once, [] { loaded = load(); });
    return loaded;
}

QString unavailableMessage()
{
    return QStringLiteral("The network module could not be loaded.");
}

} // namespace NetworkModule
