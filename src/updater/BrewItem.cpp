#include "updater/BrewItem.h"

QString BrewItem::rawValue(Kind kind)
{
    return kind == Kind::cask ? QStringLiteral("Cask") : QStringLiteral("Formula");
}
