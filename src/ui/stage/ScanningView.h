#pragma once

#include "ui/stage/Module.h"

#include <QWidget>

class SpinningRing;
class TextLabel;

// A module's scanning screen: the spinning ring round the module's icon, a
// title and a one-line monospaced detail (cut in the middle when too long).
class ScanningView : public QWidget
{
    Q_OBJECT

public:
    ScanningView(Module module, const QString& title, const QString& detail, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    QString detail() const;
    void setDetail(const QString& detail);

    SpinningRing* ring() const { return m_ring; }
    TextLabel* detailLabel() const { return m_detail; }

private:
    SpinningRing* m_ring;
    TextLabel* m_title;
    TextLabel* m_detail;
};
