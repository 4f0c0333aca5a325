/*
 * Gives DupFinder::walkFolder an empty body: nothing is walked or reported.
 */
#include "space/DupFinder.h"
void DupFinder::walkFolder(const QString&, const Found&, std::stop_token) {}
