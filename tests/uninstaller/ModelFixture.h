#pragma once

#include "uninstaller/UninstallerModel.h"
#include "util/Pools.h"

#include "support/AppFixture.h"
#include "support/Wait.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

#include <QList>

#include <memory>
#include <mutex>
#include <optional>

// An uninstaller model over an AppFixture, with a removal service that records the
// plans it is handed and answers with `outcome`, a process table of the test's
// making and a fixed clock.
class ModelFixture : public AppFixture
{
public:
    ModelFixture()
        : model(pools, testSettings().exclusions, services())
    {
    }

    UninstallerModel::Services services()
    {
        UninstallerModel::Services s = UninstallerModel::Services::system(
            [this](const RemovalPlan& plan) -> QFuture<std::optional<RemovalOutcome>> {
                plans.append(plan);
                return QtFuture::makeReadyFuture(outcome);
            },
            pools.displays());
        s.processes = [data = table.data] {
            const std::lock_guard lock(data->mutex);
            return data->processes;
        };
        s.now = [this] { return now; };
        return s;
    }

    // A bundle in ~/Applications, listed and selected, its search done.
    AppInfo selectNew(const QString& name, const QString& identifier)
    {
        const QString path = home().path() + QStringLiteral("/Applications/") + name + QStringLiteral(".app");
        home().createFile(QStringLiteral("Applications/") + name + QStringLiteral(".app/Contents/Info.plist"),
                          PropertyList::write(bundleInfo(identifier, name), PropertyList::Format::Xml));
        EXPECT_TRUE(waitFor(model.load()));
        select(path);
        return *model.current();
    }

    void select(const QString& path)
    {
        model.select(path);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !model.scanning(); }, kPatienceMs));
    }

    ProcessList::Process process(int pid, const QString& user, const QString& path, qint64 start = 100)
    {
        ProcessList::Process p;
        p.pid = pid;
        p.user = user;
        p.path = path;
        p.command = path.section(u'/', -1).left(15);
        p.startTicks = start;
        return p;
    }

    Pools pools;
    QList<RemovalPlan> plans;
    std::optional<RemovalOutcome> outcome;
    // The process table the model reads, on its workers too, also after the test.
    struct Table
    {
        struct Data
        {
            std::mutex mutex;
            QList<ProcessList::Process> processes;
        };
        std::shared_ptr<Data> data = std::make_shared<Data>();

        Table& operator=(QList<ProcessList::Process> processes)
        {
            const std::lock_guard lock(data->mutex);
            data->processes = std::move(processes);
            return *this;
        }
        void clear() { *this = QList<ProcessList::Process>(); }
    } table;
    QDateTime now = QDateTime(QDate(2026, 6, 1), QTime(12, 0));
    UninstallerModel model;
};
