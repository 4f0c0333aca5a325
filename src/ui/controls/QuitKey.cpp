/*
 * Makes an action owned by the window that responds to Ctrl+Q first, then to any of the platform's
 * Quit bindings not already listed. It fires only while that window is active.
 */
#include "ui/controls/QuitKey.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace QuitKey {

QAction* add(QWidget* window)
{
    auto* quit = new QAction(window);
    QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::Key_Q)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Quit)) {
        if (!keys.contains(key))
            keys.append(key);
    }
    quit->setShortcuts(keys);
    quit->setShortcutContext(Qt::WindowShortcut);
    window->addAction(quit);
    return quit;
}

} // namespace QuitKey
