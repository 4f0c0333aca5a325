#pragma once

#include <QWidget>

class DevToolsModel;
class QVBoxLayout;

// The Docker card: the disk-usage table, the clean-ups of build cache and of
// stopped containers with dangling images, a refresh, and the volume clean-up
// that loses data.
class DevDockerCard : public QWidget
{
    Q_OBJECT

public:
    explicit DevDockerCard(DevToolsModel& model, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* usageTable() const;

    DevToolsModel& m_model;
    QVBoxLayout* m_box;
};
