/*
 * Constructs the model idle; the header's member initialisers set every field.
 */
#include "scan/StartupModel.h"

StartupModel::StartupModel(QObject* parent)
    : QObject(parent)
{
}
