/*
 * Replaces the update model's services with lambdas that read their answers from a shared State. A
 * test can then set what app enumeration, feed checks and Homebrew return, and see which cask
 * tokens were asked about. Every lambda captures the State through a shared_ptr, so it outlives
 * any copy of the services still held by a worker thread. The service lambdas take the mutex for
 * each read or write. The clock reads the same State, so a test can move time forward between
 * checks.
 */
#pragma once

#include "updater/UpdaterModel.h"

#include <QDateTime>
#include <QHash>

#include <atomic>
#include <memory>
#include <mutex>

// Services of the update model with the answers a test sets: the apps found, what
// each feed says, and what Homebrew says. Shared with the worker threads.
struct UpdaterFakes
{
    struct State
    {
        // Guards the fields below; each service lambda locks it around its access.
        std::mutex mutex;
        QList<UpdaterApp> apps;
        QHash<QString, UpdaterApp::Status> feedStatuses; // by app url; unset: up to date
        // Resetting it to nullopt makes Homebrew look absent to the model.
        std::optional<QString> brewPath = QStringLiteral("/opt/homebrew/bin/brew");
        Brew::Outdated outdated;
        Brew::CaskAppMap caskApps;
        // Each caskApps call appends the tokens it received, so tests can count and compare the
        // queries.
        QList<QStringList> caskAppQuestions;
        QDateTime now = QDateTime(QDate(2025, 6, 10), QTime(12, 0));
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    UpdaterModel::Services services() const
    {
        UpdaterModel::Services services = UpdaterModel::Services::real();
        const std::shared_ptr<State> s = state;
        services.enumerateApps = [s] {
            std::lock_guard lock(s->mutex);
            return s->apps;
        };
        services.checkFeeds = [s](const QList<UpdaterApp>& apps, const FeedCheck::Session&,
                                  const FeedCheck::ResultHandler& onResult, const std::function<bool()>&) {
            for (const UpdaterApp& app : apps) {
                std::unique_lock lock(s->mutex);
                // The lock is released before onResult runs, so the model's handler is never
                // called while the fake's mutex is held.
                const UpdaterApp::Status status = s->feedStatuses.value(app.url, UpdaterApp::Status::upToDate());
                lock.unlock();
                onResult(app.url, status);
            }
        };
        services.isOffline = [] { return false; };
        services.brewPath = [s] {
            std::lock_guard lock(s->mutex);
            return s->brewPath;
        };
        services.outdated = [s] {
            std::lock_guard lock(s->mutex);
            return s->outdated;
        };
        services.caskApps = [s](const QStringList& tokens) {
            std::lock_guard lock(s->mutex);
            s->caskAppQuestions << tokens;
            return s->caskApps;
        };
        return services;
    }

    UpdaterModel::Clock clock() const
    {
        // Captures the State pointer rather than a copy of now, so a later change to now is seen
        // by the next read.
        return [s = state] { return s->now; };
    }

    static UpdaterApp app(const QString& name, UpdaterApp::Source source = UpdaterApp::Source::none(),
                          const QString& bundleID = {})
    {
        UpdaterApp made;
        made.url = QStringLiteral("/Applications/%1.app").arg(name);
        made.name = name;
        // With no identifier given, the name is lowercased and stripped of spaces: "Sticky Notes"
        // becomes org.example.stickynotes.
        made.bundleID = bundleID.isEmpty() ? QStringLiteral("org.example.") + name.toLower().remove(u' ') : bundleID;
        made.source = source;
        return made;
    }

    static UpdaterApp feedApp(const QString& name)
    {
        return app(name, UpdaterApp::Source::sparkle(QUrl(QStringLiteral("https://example.com/%1.xml").arg(name))));
    }
};
