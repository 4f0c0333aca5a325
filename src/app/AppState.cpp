#include "app/AppState.h"

AppState::AppState(QObject* parent)
    : QObject(parent)
{
}

void AppState::setModule(Module module)
{
    if (m_module == module)
        return;
    m_module = module;
    emit moduleChanged();
}

#include "moc_AppState.cpp"
