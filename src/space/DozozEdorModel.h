#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>

// The folder-size map model the app-wide state keeps for the life of the
// process, so the map survives switching screens. It starts at the home folder
// with no entries, not loading and not yet started. The measuring and the entry
// type arrive with the space map. Main thread only.
class DozozEdorModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList path READ path NOTIFY pathChanged)
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)

public:
    explicit DozozEdorModel(QObject* parent = nullptr);

    // The folders from the map's root down to the current one, last is current.
    QStringList path() const { return m_path; }
    QVariantList items() const { return m_items; }
    bool loading() const { return m_loading; }
    bool started() const { return m_started; }

signals:
    void pathChanged();
    void itemsChanged();
    void loadingChanged();
    void startedChanged();

private:
    QStringList m_path;
    QVariantList m_items;
    bool m_loading = false;
    bool m_started = false;
};
