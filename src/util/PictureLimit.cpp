#include "util/PictureLimit.h"

namespace PictureLimit {

bool allows(QSize stored)
{
    return !stored.isValid() || qint64(stored.width()) * stored.height() <= maxPixels;
}

} // namespace PictureLimit
