/*
 * Reads an item's release date from its stored text on each call.
 */
#include "updater/AppcastItem.h"

#include "updater/AppcastParser.h"

std::optional<QDateTime> AppcastItem::pubDate() const
{
    return pubDateText ? AppcastParser::parseDate(*pubDateText) : std::nullopt;
}
