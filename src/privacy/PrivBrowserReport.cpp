/*
 * Sums category sizes over the whole report or over the ticked categories only, and finds a
 * category by kind.
 */
#include "privacy/PrivBrowserReport.h"

qint64 PrivBrowserReport::total() const
{
    qint64 sum = 0;
    for (const PrivCategory& category : categories)
        sum += category.size();
    return sum;
}

qint64 PrivBrowserReport::selectedSize() const
{
    qint64 sum = 0;
    for (const PrivCategory& category : categories) {
        if (category.selected)
            sum += category.size();
    }
    return sum;
}

// The first match, pointing into categories; valid only until that list changes.
PrivCategory* PrivBrowserReport::category(PrivDataKind kind)
{
    for (PrivCategory& found : categories) {
        if (found.kind == kind)
            return &found;
    }
    return nullptr;
}
