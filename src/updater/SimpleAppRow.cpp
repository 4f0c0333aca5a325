/*
 * Builds a row with the app's file icon, its name over its installed version, an optional trailing
 * widget at the end, and the app menu from UpdaterRowParts.
 */
#include "updater/SimpleAppRow.h"

#include "platform/desktop/Symbols.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace UpdaterRowParts;

SimpleAppRow::SimpleAppRow(const UpdaterApp& app, QWidget* trailing, LinkOpener open, QWidget* parent)
    : QWidget(parent)
{
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(TextLabel::oneLine(app.name, Symbols::textFont(13, QFont::Medium)));
    texts->addWidget(TextLabel::oneLine(app.installedText(), Symbols::textFont(11), Theme::faintText()));

    QHBoxLayout* row = rowLayout(this);
    auto* icon = new FileIcon(QUrl::fromLocalFile(app.url), 28);
    // app.icon is an AppImage's own icon and is null for a bundle.
    icon->setImage(app.icon);
    row->addWidget(icon);
    row->addLayout(texts, 1);
    // Adding it to the row's layout makes the row its parent, which is how the row takes
    // ownership.
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    addAppMenu(this, app, open);
}

#include "moc_SimpleAppRow.cpp"
