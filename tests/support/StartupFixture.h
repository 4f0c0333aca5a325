#pragma once

#include "platform/formats/PropertyList.h"
#include "startup/StartupJudge.h"
#include "startup/StartupModel.h"
#include "startup/StartupScan.h"
#include "support/RootShell.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QMutex>
#include <QSemaphore>

#include <atomic>
#include <memory>

// Code-signature facts set by the test, per path; a path it did not set has code
// that is not signed.
class FakeSignatures : public CodeSignature::Provider
{
public:
    CodeSignature::Facts facts(const QString& path) const override
    {
        return m_facts.value(path, {true, CodeSignature::notSignedStatus, 0, std::nullopt});
    }

    void sign(const QString& path, const QString& summary) { m_facts.insert(path, {true, 0, 1, summary}); }
    void set(const QString& path, const CodeSignature::Facts& facts) { m_facts.insert(path, facts); }

private:
    QHash<QString, CodeSignature::Facts> m_facts;
};

inline void PrintTo(const StartupItem::Verdict& verdict, std::ostream* os)
{
    *os << '"' << verdict.label().toStdString() << '"';
}

// Where a collection waits until the test lets it go.
struct Gate
{
    QSemaphore open;
    std::atomic<bool> reached = false;
};

// Signatures that hold their collection at its first question (after the
// folders were listed, so that what it found can go stale meanwhile).
class GatedSignatures : public FakeSignatures
{
public:
    explicit GatedSignatures(std::shared_ptr<Gate> gate)
        : m_gate(std::move(gate))
    {
    }

    CodeSignature::Facts facts(const QString& path) const override
    {
        if (const std::shared_ptr<Gate> gate = std::exchange(m_gate, nullptr)) {
            gate->reached = true;
            gate->open.acquire();
        }
        return FakeSignatures::facts(path);
    }

private:
    mutable std::shared_ptr<Gate> m_gate;
};

// The shell the model acts through: records every call; the administrator
// script runs for real in /bin/sh, its input on its standard input, unless the
// test answers for it.
class FakeShell
{
public:
    StartupModel::Services services()
    {
        return {
            [this](const QString& tool, const QStringList& args) {
                QMutexLocker lock(&m_mutex);
                runs.append(QStringList{tool} + args);
                ToolRunner::Result missing;
                missing.failure = QStringLiteral("not here");
                return missing;
            },
            [this](const QString& line, const QByteArray& input) {
                {
                    QMutexLocker lock(&m_mutex);
                    adminLines.append(line);
                }
                if (answer)
                    return *answer;
                const AdminRunner::Result run = runInRootShell(line, input);
                const bool ok = run.status == 0;
                return Shell::AdminResult{ok, ok ? run.stdOut : run.stdErr.trimmed(), false, run.stdOut};
            },
            [this] {
                ++collections;
                auto signatures = std::make_unique<GatedSignatures>(std::exchange(gate, nullptr));
                signatures->sign(program, QStringLiteral("Ann"));
                return signatures;
            },
        };
    }

    QList<QStringList> runs;
    QStringList adminLines;
    std::optional<Shell::AdminResult> answer;
    std::shared_ptr<Gate> gate; // holds the next collection
    std::atomic<int> collections = 0;
    QString program;

private:
    QMutex m_mutex;
};

// A home folder and a system root of their own, with no XDG variables set, so
// the startup folders are ~/Library/LaunchAgents, ~/.config/autostart and, under
// the root, /Library/LaunchAgents, /etc/xdg/autostart and /Library/LaunchDaemons.
class StartupHomeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* variable : {"BRIMSTACK_SYSROOT", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
            m_saved.append({variable, qgetenv(variable)});
        home.becomeHome();
        qputenv("BRIMSTACK_SYSROOT", sysroot.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_CONFIG_DIRS");
    }

    void TearDown() override
    {
        for (const auto& [variable, value] : m_saved) {
            if (value.isNull())
                qunsetenv(variable);
            else
                qputenv(variable, value);
        }
    }

    static QByteArray plist(const QVariantMap& values)
    {
        return PropertyList::write(values, PropertyList::Format::Xml);
    }

    static QByteArray desktopEntry(const QString& exec, const QString& extra = {})
    {
        return (QStringLiteral("[Desktop Entry]\nType=Application\nExec=") + exec + u'\n' + extra).toUtf8();
    }

    // An executable file under the system root, found there by its system path.
    QString systemProgram(const QString& path)
    {
        const QString file = sysroot.createFile(path.mid(1), QByteArray("#!/bin/sh\n"));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    TestDir home;
    TestDir sysroot;
    FakeSignatures signatures;

private:
    QList<std::pair<const char*, QByteArray>> m_saved;
};
