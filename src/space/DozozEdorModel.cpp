/*
 * Constructs the model with its path holding the home folder alone.
 */
#include "space/DozozEdorModel.h"

#include "util/FS.h"

DozozEdorModel::DozozEdorModel(QObject* parent)
    : QObject(parent)
    , m_path{FS::home()}
{
}
