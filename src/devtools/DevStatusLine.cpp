/*
 * Builds one row from a DevToolStatus: a spinner and "Checking…" while checking, the wrapped
 * message when unavailable, and for a ready status just the stretch, so the line takes up no
 * visible content.
 */
#include "devtools/DevStatusLine.h"

#include "platform/desktop/Symbols.h"
#include "ui/charts/Spinner.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QHBoxLayout>

DevStatusLine::DevStatusLine(const DevToolStatus& status, QWidget* parent)
    : QWidget(parent)
{
    QHBoxLayout* row = Boxes::row(this, 8);
    if (status.isChecking()) {
        row->addWidget(new Spinner);
        row->addWidget(TextLabel::oneLine(QStringLiteral("Checking…"), Symbols::textFont(12), Theme::softText()));
    } else if (!status.isReady()) {
        row->addWidget(TextLabel::wrapped(status.message, Symbols::textFont(12), Theme::faintText()));
    }
    row->addStretch(1);
}

#include "moc_DevStatusLine.cpp"
