#pragma once

#include "updater/UpdaterTexts.h"

#include <QColor>
#include <QList>
#include <QString>

class QWidget;

// The pieces the App Updater's sections are made of.
namespace UpdaterBlocks {

// The title, its count on a capsule of the section's colour, and `trailing` at
// the end (may be nullptr).
QWidget* sectionHeader(const QString& title, qsizetype count, const QColor& color, QWidget* trailing);

// A card of rows, one under the other, a faint line between two rows.
QWidget* rowsCard(const QList<QWidget*>& rows);

// A card of one line: a text in the secondary colour after the mark of how its part
// of the check ended (a green seal when it answered, a gray sign when it was not
// there to check, the orange triangle when it failed).
QWidget* noteCard(const QString& text, QWidget* above = nullptr,
                  UpdaterTexts::Outcome outcome = UpdaterTexts::Outcome::checked);

// A warning: the orange triangle and the message.
QWidget* warning(const QString& message);

// A header over its card (the card may be nullptr).
QWidget* section(QWidget* header, QWidget* card);

} // namespace UpdaterBlocks
