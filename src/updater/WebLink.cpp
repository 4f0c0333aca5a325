/*
 * Accepts a URL only when valid and its scheme is http or https.
 */
#include "updater/WebLink.h"

bool isWebLink(const QUrl& url)
{
    const QString scheme = url.scheme();
    return url.isValid()
           && (scheme.compare(u"http", Qt::CaseInsensitive) == 0 || scheme.compare(u"https", Qt::CaseInsensitive) == 0);
}
