/*
 * Shared helpers for the cleanup tests. specWithId finds a junk table entry by id, recording a
 * test failure and falling back to the first entry when none matches. fileNames lists the file
 * names of items' URLs in order.
 */
#pragma once

#include "cleanup/CleanupModel.h"
#include "cleanup/JunkScan.h"
#include "cleanup/JunkTable.h"
#include "support/FakeRemoval.h"
#include "support/HomeTest.h"
#include "support/TestDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QFuture>
#include <QPromise>
#include <QTest>

#include <memory>

inline const JunkSpec& specWithId(const QString& id)
{
    for (const JunkSpec& spec : JunkTable::specs()) {
        if (spec.id == id)
            return spec;
    }
    ADD_FAILURE() << "no junk category " << id.toStdString();
    return JunkTable::specs().first();
}

inline QStringList fileNames(const QList<JunkItem>& items)
{
    QStringList names;
    for (const JunkItem& item : items)
        names.append(item.url.fileName());
    return names;
}
