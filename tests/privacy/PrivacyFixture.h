#pragma once

#include "privacy/BrowserScan.h"
#include "support/SystemRoot.h"
#include "support/TestDir.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

// A home folder that tests fill with browser profiles, and a system root for the
// tools the privacy scans run.
class PrivacyFixture : public ::testing::Test
{
protected:
    PrivacyFixture()
    {
        home.becomeHome();
        qputenv("XDG_DATA_DIRS", "/usr/share");
    }
    ~PrivacyFixture() override { qunsetenv("XDG_DATA_DIRS"); }

    QString json(const QString& relative, const QJsonObject& object)
    {
        return home.createFile(relative, QJsonDocument(object).toJson());
    }

    // A Chromium-family profile with one file of each kind it keeps.
    void chromiumProfile(const QString& folder, const QString& name = {})
    {
        if (!name.isEmpty())
            json(folder + QStringLiteral("/Preferences"), {{QStringLiteral("profile"), QJsonObject{{QStringLiteral("name"), name}}}});
        home.createFile(folder + QStringLiteral("/History"), 4096);
        home.createFile(folder + QStringLiteral("/Network/Cookies"), 4096);
        home.createFile(folder + QStringLiteral("/Web Data"), 4096);
        home.createFile(folder + QStringLiteral("/Code Cache/js/a"), 8192);
        home.createFile(folder + QStringLiteral("/Sessions/Session_1"), 4096);
    }

    void firefoxProfile(const QString& folder)
    {
        home.createFile(folder + QStringLiteral("/places.sqlite"), 8192);
        home.createFile(folder + QStringLiteral("/cookies.sqlite"), 4096);
        home.createFile(folder + QStringLiteral("/startupCache/startupCache.8.little"), 4096);
        home.createFile(folder + QStringLiteral("/sessionstore.jsonlz4"), 4096);
    }

    // The browser scan of the fixture (the browsers installed are those of the system
    // root: none of this machine's own).
    static QList<PrivBrowserReport> scanBrowsers() { return BrowserScan::scan(testSettings().exclusions); }

    // An executable script at `absolute` under the system root.
    QString tool(const QString& absolute, const QByteArray& script)
    {
        const QString path = sysroot.createFile(absolute.mid(1), QByteArray("#!/bin/sh\n") + script);
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        return path;
    }

    TestDir home;
    SystemRoot sysroot;
};
