#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

// The duplicate-finder model the app-wide state keeps for the life of the
// process. It starts with no groups, no scan running or finished, an empty
// status and the Downloads folder of the home folder as its root. The search
// and the group type arrive with the duplicate finder. Main thread only.
class DuplicatesModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool hasScanned READ hasScanned NOTIFY hasScannedChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString root READ root NOTIFY rootChanged)

public:
    explicit DuplicatesModel(QObject* parent = nullptr);

    QVariantList groups() const { return m_groups; }
    bool scanning() const { return m_scanning; }
    bool hasScanned() const { return m_hasScanned; }
    QString status() const { return m_status; }
    QString root() const { return m_root; }

signals:
    void groupsChanged();
    void scanningChanged();
    void hasScannedChanged();
    void statusChanged();
    void rootChanged();

private:
    QVariantList m_groups;
    bool m_scanning = false;
    bool m_hasScanned = false;
    QString m_status;
    QString m_root;
};
