#pragma once

#include <QWidget>

class DevToolsModel;
class QVBoxLayout;

// The Homebrew card: what its clean-up dry run would remove, a refresh, and the
// clean-up itself.
class DevBrewCard : public QWidget
{
    Q_OBJECT

public:
    explicit DevBrewCard(DevToolsModel& model, QWidget* parent = nullptr);

private:
    void rebuild();

    DevToolsModel& m_model;
    QVBoxLayout* m_box;
};
