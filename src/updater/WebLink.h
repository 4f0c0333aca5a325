#pragma once

#include <QUrl>

// Whether a link from outside (an app's feed address, a feed's release notes or
// download) is a web address: its scheme exactly http or https, in any case. No
// other scheme is fetched or opened.
bool isWebLink(const QUrl& url);
