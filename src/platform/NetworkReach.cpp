/*
 * False when the network module offers no functions; otherwise whatever its isOffline reports.
 */
#include "platform/NetworkReach.h"

#include "platform/NetworkModule.h"

namespace NetworkReach {

bool isOffline()
{
    const NetworkModule::Functions* network = NetworkModule::functions();
    return network && network->isOffline();
}

} // namespace NetworkReach
