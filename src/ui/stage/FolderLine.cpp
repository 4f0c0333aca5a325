/*
 * Shows the prefix and the prettied path in a one-line label, elided in the middle, beside a
 * "Change…" button. The raw path is kept in m_folder so that the chooser opens there.
 */
#include "ui/stage/FolderLine.h"

#include "platform/desktop/Symbols.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "util/Text.h"

#include <QHBoxLayout>

FolderLine::FolderLine(const QString& prefix, FolderButtons::Chooser choose, QWidget* parent)
    : QWidget(parent)
    , m_prefix(prefix)
    , m_label(TextLabel::oneLine({}, Symbols::textFont(12), Theme::softText(), Qt::ElideMiddle))
{
    QHBoxLayout* row = Boxes::row(this, 8, {0, 6, 0, 0});
    auto* change = new GlassButton(QStringLiteral("Change…"));
    connect(change, &GlassButton::clicked, this, [this, choose = std::move(choose)] {
        // A cancelled choice gives nullopt and emits nothing. A chosen folder is only reported
        // here; the label and the chooser's start change only after setFolder is called.
        if (const std::optional<QString> folder = choose(m_folder))
            emit chosen(*folder);
    });
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    row->addWidget(change, 0, Qt::AlignVCenter);
    row->addStretch(1);
}

void FolderLine::setFolder(const QString& path)
{
    m_folder = path;
    m_label->setText(m_prefix + prettyPath(path));
}

#include "moc_FolderLine.cpp"
