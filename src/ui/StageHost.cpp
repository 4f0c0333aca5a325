/*
 * Keeps the current stage in a spacing-free column that fills the host. m_stage is a QPointer, so
 * a stage deleted elsewhere reads as null and is not removed a second time.
 */
#include "ui/StageHost.h"

#include "ui/Boxes.h"

#include <QVBoxLayout>

StageHost::StageHost(QWidget* parent)
    : QWidget(parent)
{
    Boxes::column(this, 0);
}

void StageHost::setStage(QWidget* stage)
{
    if (m_stage) {
        layout()->removeWidget(m_stage);
        m_stage->hide();
        m_stage->deleteLater();
    }
    m_stage = stage;
    layout()->addWidget(stage);
    stage->show();
}

#include "moc_StageHost.cpp"
