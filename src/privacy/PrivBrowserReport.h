#pragma once

#include "privacy/PrivBrowser.h"
#include "privacy/PrivCategory.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the scan found of one browser.
struct PrivBrowserReport
{
    PrivBrowser browser;
    std::optional<QString> appPath; // where it is installed; none when it is not
    QStringList profiles;           // display names, in profile order
    QList<PrivCategory> categories; // in kind order
    bool needsFDA = false;          // Safari's data folder could not be listed
    bool expanded = true;           // the card shows its rows

    qint64 total() const;
    qint64 selectedSize() const;
    // The category of `kind`; nothing when the report has none.
    PrivCategory* category(PrivDataKind kind);
};
