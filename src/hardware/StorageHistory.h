#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Notifier;
class UserDefaults;
class QTimer;

// The free-space history of the startup volume: one sample an hour at most, 90 days
// kept in storage-history.json in the data folder, and the low-disk notification.
// Main thread only.
class StorageHistory : public QObject
{
    Q_OBJECT

public:
    struct Sample
    {
        QDateTime date;
        qint64 free = 0;  // bytes available
        qint64 total = 0; // bytes of the volume
        friend bool operator==(const Sample&, const Sample&) = default;
    };

    struct Space
    {
        qint64 free = 0;
        qint64 total = 0;
    };

    using Clock = std::function<QDateTime()>;
    using SpaceReader = std::function<std::optional<Space>()>;

    // The alert threshold and the time of the last alert live in `defaults`, alerts
    // go to `notifier`; both must outlive the history. No clock or reader: the real
    // clock and the startup volume (tests pass fakes).
    StorageHistory(UserDefaults& defaults, Notifier& notifier, Clock clock = {}, SpaceReader readSpace = {},
                   QObject* parent = nullptr);

    // Loads the file, takes a sample and starts the 900-second timer; once only.
    void start();
    // One sampling step and low-disk check.
    void tick();
    // The samples of the last `days` days (on or after now minus days), oldest first.
    QList<Sample> last(int days) const;
    const QList<Sample>& samples() const { return m_samples; }
    // Why the last save of the file failed ("Free-space history couldn't be saved: No
    // space left on device."); the file then holds what it held. Nothing once a save
    // succeeded. Told with samplesChanged.
    const std::optional<QString>& saveError() const { return m_saveError; }

    // The startup volume's free and total bytes; nothing when they cannot be read.
    static std::optional<Space> currentSpace();
    // storage-history.json in the data folder.
    static QString filePath();
    // The user default "lowDiskAlertGB": decimal gigabytes, 10 when unset, below 1 off.
    // Read and written here only: the settings screens call these.
    qint64 lowDiskAlertGB() const;
    void setLowDiskAlertGB(qint64 gigabytes);

signals:
    void samplesChanged();

private:
    void load();
    void save();
    bool moveUnreadableFileAside();
    void checkLowDisk(qint64 free);
    void postAlert(qint64 free, qint64 thresholdGB);
    void setSamples(const QList<Sample>& samples);

    UserDefaults& m_defaults;
    Notifier& m_notifier;
    Clock m_clock;
    SpaceReader m_readSpace;
    QList<Sample> m_samples;
    bool m_started = false;
    bool m_fileUnreadable = false; // the file on disk could not be read: keep it
    std::optional<QString> m_saveError;
    QTimer* m_timer = nullptr;
};
