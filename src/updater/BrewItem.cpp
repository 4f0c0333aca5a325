/*
 * Names an item's kind and decides whether brew may be asked to upgrade it.
 */
#include "updater/BrewItem.h"

#include "updater/Brew.h"

QString BrewItem::rawValue(Kind kind)
{
    return kind == Kind::cask ? QStringLiteral("Cask") : QStringLiteral("Formula");
}

bool BrewItem::isUpgradable() const
{
    return !pinned && Brew::isPackageName(name);
}
