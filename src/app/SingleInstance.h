#pragma once

#include <QObject>
#include <QString>

#include <memory>

class FileLock;
class LocalListener;

// One interactive Brimstack per user. Each copy keeps the removal history and
// the total freed in memory and writes them back whole, so a second copy would
// undo what the first one recorded. The first launch holds a lock in the data
// folder and listens on a local socket; a later launch asks it to show its
// window and leaves.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // The lock and the socket that belong to this data folder.
    explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the one instance: it holds the lock until it
    // ends and listens for later launches. False while another one runs. When
    // the lock cannot be taken at all (an unwritable folder), this process runs.
    bool claim();
    // Whether this process holds the lock: only then may it change the history or
    // remove anything. False after a claim that could not take the lock at all.
    bool holdsLock() const;

    // Asks the instance that holds the lock of `dataFolder` to show its window,
    // waiting at most `timeoutMs`; false when it did not answer.
    static bool askToShow(const QString& dataFolder, int timeoutMs = 5000);

    static QString lockPath(const QString& dataFolder);
    // The local socket's name: per data folder, in the user's runtime folder.
    static QString serverName(const QString& dataFolder);

signals:
    // A later launch asked for the main window.
    void showRequested();

private:
    void listen();

    QString m_dataFolder;
    std::unique_ptr<FileLock> m_lock;
    LocalListener* m_listener = nullptr;
};
