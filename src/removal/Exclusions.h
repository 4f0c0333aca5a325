#pragma once

#include <QString>
#include <QStringList>

// The user's never-touch list (user default "exclusions", kept sorted).
namespace Exclusions {

QStringList list();
bool isExcluded(const QString& path);
void add(const QString& path);
void remove(const QString& entry);

} // namespace Exclusions
