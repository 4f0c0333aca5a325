#include "platform/NetworkReach.h"

#include <QNetworkInformation>

namespace NetworkReach {

bool isOffline()
{
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation* information = QNetworkInformation::instance();
    return information
           && information->reachability() == QNetworkInformation::Reachability::Disconnected;
}

} // namespace NetworkReach
