#pragma once

#include "cleanup/JunkItem.h"
#include "cleanup/JunkSpec.h"

#include <QList>
#include <QMetaType>

#include <optional>

// The result of scanning one junk category.
struct JunkCategory
{
    JunkSpec spec;
    QList<JunkItem> items;        // largest first
    std::optional<QString> error; // set when a root cannot be listed
    bool expanded = false;        // the card shows its item rows
    // Entries left out because a process holds them open, or because that could not
    // be told (a live log).
    int leftInUse = 0;

    QString id() const { return spec.id; }

    // Some items selected and some not (the card's mixed state).
    bool someSelected() const;
    bool allSelected() const; // has items and every one is selected
    qint64 totalSize() const;
    qint64 selectedSize() const;
};

Q_DECLARE_METATYPE(JunkCategory)
