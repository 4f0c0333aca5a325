#pragma once

#include "hardware/HardwareCard.h"

class HardwareModel;
struct StorageHealth;

// "Storage health": the startup volume's used share and free space, and the
// drive behind it with its SMART verdict.
class StorageHealthCard : public HardwareCard
{
    Q_OBJECT

public:
    explicit StorageHealthCard(HardwareModel& model, QWidget* parent = nullptr);

private:
    void showStorage();
    static QWidget* usage(const StorageHealth& storage);

    HardwareModel& m_model;
};
