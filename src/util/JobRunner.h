#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

// Runs a model's scans off the main thread with one policy for every module:
// - a run with the input of the job still running starts nothing: its future is
//   the running job's, resolved once that job's result has been applied;
// - a run with a new input cancels the running job (its stop token is set, its
//   progress and result are never applied, its future resolves at once) and
//   starts the new one;
// - progress reports reach the main thread in order, each one applied while its
//   job is still the current one;
// - the result is applied on the main thread, then the job's future resolves.
//
// Usage (a model holds one runner per kind of scan; the work touches nothing of
// the model, only its input and the job it is handed):
//
//     // FooModel.h
//     JobRunner<QString, QList<Found>, qint64> m_scans;
//
//     // FooModel.cpp
//     FooModel::FooModel(Pools& pools, QObject* parent)
//         : QObject(parent)
//         , m_scans(this, pools.scans(), {.started = [this](const QString&) { setScanning(true); },
//                          .progress = [this](qint64 count) { setScannedCount(count); },
//                          .apply = [this](QList<Found> found) { setFound(std::move(found)); }})
//     {
//     }
//
//     QFuture<void> FooModel::scan()
//     {
//         return m_scans.run(m_root, [](const QString& root, auto& job) {
//             return FooScanner::scan(root, job.stopToken(),
//                                     [&](qint64 count) { job.progress(count); });
//         });
//     }
//
// The scanner checks the stop token (`DirWalk::Options::stop` does it for a walk)
// and returns early with whatever it has: a stopped job's result is dropped.

// The part of a runner its running job may reach from another thread: posts to
// the owner's thread while the job is still the current one.
class JobLink : public std::enable_shared_from_this<JobLink>
{
public:
    explicit JobLink(QObject* receiver);

    // Main thread: a new job (or none) is now current; the number names it.
    quint64 advance();
    // Main thread: nothing is current any more and nothing will be posted.
    void detach();
    bool isCurrent(quint64 generation) const;

    // Any thread: runs `f` on the receiver's thread, if job `generation` is still
    // the current one both now and then.
    void post(quint64 generation, std::function<void()> f);

private:
    mutable std::mutex m_mutex;
    QObject* m_receiver;
    quint64 m_generation = 0;
};

// For jobs that report no progress, and for jobs whose progress is their result.
struct NoProgress
{
};
struct NoResult
{
};

template<class Input, class Result, class Progress = NoProgress>
class JobRunner
{
public:
    // What the work sees of its job; used on the work's thread.
    class Job
    {
    public:
        std::stop_token stopToken() const { return m_stop; }
        bool stopRequested() const { return m_stop.stop_requested(); }
        // Posted to the main thread; applied there if the job is still current.
        void progress(Progress value) const { m_report(std::move(value)); }

    private:
        friend class JobRunner;
        Job(std::stop_token stop, std::function<void(Progress)> report)
            : m_stop(std::move(stop))
            , m_report(std::move(report))
        {
        }
        std::stop_token m_stop;
        std::function<void(Progress)> m_report;
    };

    using Work = std::function<Result(const Input&, Job&)>;

    // Called on the main thread, for the current job only.
    struct Handlers
    {
        std::function<void(const Input&)> started = {}; // a new job starts (before its work)
        std::function<void(const Progress&)> progress = {};
        std::function<void(Result)> apply = {}; // the job's result; its future resolves after
    };

    // `receiver` lives on the main thread and outlives nothing it must: the
    // runner is a member of the model it serves. The work runs on `pool`, which
    // outlives the runner (a job may end after its runner is gone).
    JobRunner(QObject* receiver, QThreadPool& pool, Handlers handlers)
        : m_link(std::make_shared<JobLink>(receiver))
        , m_pool(pool)
        , m_handlers(std::move(handlers))
    {
    }

    ~JobRunner()
    {
        cancel();
        m_link->detach();
    }

    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    QFuture<void> run(Input input, Work work)
    {
        if (m_running && m_running->input == input)
            return m_running->promise->future();
        cancel();
        const quint64 generation = m_link->advance();
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        std::stop_source stop;
        m_running = Running{input, promise, stop};
        if (m_handlers.started)
            m_handlers.started(input);

        const std::shared_ptr<JobLink> link = m_link;
        auto report = [this, link, generation](Progress value) {
            link->post(generation, [this, value = std::move(value)] {
                if (m_handlers.progress)
                    m_handlers.progress(value);
            });
        };
        m_pool.start(
            [this, link, generation, input = std::move(input), work = std::move(work), token = stop.get_token(),
             report = std::move(report)]() mutable {
                Job job(token, std::move(report));
                auto result = std::make_shared<Result>(work(input, job));
                if (token.stop_requested())
                    return;
                link->post(generation, [this, result] { finish(std::move(*result)); });
            });
        return promise->future();
    }

    // Stops the running job; its result is never applied and its future resolves.
    void cancel()
    {
        if (!m_running)
            return;
        Running running = std::move(*m_running);
        m_running.reset();
        m_link->advance();
        running.stop.request_stop();
        running.promise->finish();
    }

    bool isRunning() const { return m_running.has_value(); }
    std::optional<Input> runningInput() const
    {
        return m_running ? std::optional<Input>(m_running->input) : std::nullopt;
    }

private:
    struct Running
    {
        Input input;
        std::shared_ptr<QPromise<void>> promise;
        std::stop_source stop;
    };

    void finish(Result result)
    {
        Running running = std::move(*m_running);
        m_running.reset();
        m_link->advance();
        if (m_handlers.apply)
            m_handlers.apply(std::move(result));
        running.promise->finish();
    }

    std::shared_ptr<JobLink> m_link;
    QThreadPool& m_pool;
    Handlers m_handlers;
    std::optional<Running> m_running;
};
