#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

// The startup-items model the app-wide state keeps for the life of the process.
// It starts idle: no items, no scan running or finished, no message. The scan
// and the item type arrive with the startup-items scanner. Main thread only.
class StartupModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool hasScanned READ hasScanned NOTIFY hasScannedChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    explicit StartupModel(QObject* parent = nullptr);

    QVariantList items() const { return m_items; }
    bool scanning() const { return m_scanning; }
    bool hasScanned() const { return m_hasScanned; }
    QString message() const { return m_message; } // empty: none

signals:
    void itemsChanged();
    void scanningChanged();
    void hasScannedChanged();
    void messageChanged();

private:
    QVariantList m_items;
    bool m_scanning = false;
    bool m_hasScanned = false;
    QString m_message;
};
