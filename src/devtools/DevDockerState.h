#pragma once

#include "devtools/DevToolStatus.h"

#include <QList>
#include <QString>
#include <QStringList>

// One row of docker's disk-usage summary, texts as docker prints them.
struct DevDockerRow
{
    QString type;
    QString total;
    QString active;
    QString size;
    QString reclaimable;

    friend bool operator==(const DevDockerRow&, const DevDockerRow&) = default;
};

// Docker's disk usage and what its clean-ups would remove.
struct DevDockerState
{
    DevToolStatus status;
    QString path; // the docker found; empty when none
    QList<DevDockerRow> rows;
    QStringList buildCache;
    QStringList stoppedContainers;
    QStringList danglingImages;
    QStringList unusedVolumes;
    QStringList verbose; // the plain report, when the structured one could not be read

    // The reclaimable text of the first row whose type holds `type` in any case;
    // "unknown" when none does.
    QString reclaimable(const QString& type) const;

    friend bool operator==(const DevDockerState&, const DevDockerState&) = default;
};
