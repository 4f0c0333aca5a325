/*
 * Builds the card for one duplicate group: a header line with the copy count, the first file's
 * name and the size, then one row per copy. The check, path and date lists run parallel to
 * m_group.files, index for index. setGroup relies on that to flip ticks in place, rebuilding rows
 * only when the file ids change. Clicks go out as toggleRequested with a file id and never alter
 * the group here.
 */
#include "duplicates/DupGroupCard.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/IconButton.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/MessageLine.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Ids in file order, so setGroup also treats a reordering as a change of files.
QList<QUuid> fileIds(const DupGroup& group)
{
    QList<QUuid> ids;
    for (const DupFile& file : group.files)
        ids.append(file.id);
    return ids;
}

} // namespace

DupGroupCard::DupGroupCard(const DupGroup& group, QWidget* parent)
    : Card(12, nullptr, parent)
    , m_group(group)
{
    auto* content = new QWidget;
    m_column = Boxes::column(content, 6);
    m_column->addWidget(makeHeader());
    setContent(content);
    showHeader();
    rebuildRows();
}

QWidget* DupGroupCard::makeHeader()
{
    auto* header = new QWidget;
    QHBoxLayout* row = Boxes::row(header, 8);
    m_title = TextLabel::oneLine({}, Symbols::textFont(13, QFont::DemiBold), Theme::white(), Qt::ElideMiddle);
    // An ignored width lets the title shrink to what the size label leaves, eliding in the middle.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_size = TextLabel::oneLine({}, Symbols::textFont(12), Theme::softText());
    m_size->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(m_title, 1);
    row->addWidget(m_size);
    return header;
}

QWidget* DupGroupCard::makeRow(const DupFile& file)
{
    auto* rowWidget = new QWidget;
    AccessibleKit::setItemName(rowWidget, prettyPath(file.url.toLocalFile()));
    QHBoxLayout* row = Boxes::row(rowWidget, 10);

    auto* check = new CheckBox(file.selected);
    const QUuid id = file.id;
    // Captures the file's id, not its row index, so the signal names the file whatever order the
    // rows are in.
    connect(check, &CheckBox::clicked, this, [this, id] { emit toggleRequested(id); });
    row->addWidget(check, 0, Qt::AlignVCenter);
    row->addWidget(new FileIcon(file.url, 18), 0, Qt::AlignVCenter);

    const QString path = file.url.toLocalFile();
    TextLabel* pathLabel = TextLabel::oneLine(prettyPath(path), Symbols::textFont(12), Theme::white(), Qt::ElideMiddle);
    pathLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(pathLabel, 1, Qt::AlignVCenter);

    TextLabel* date = TextLabel::oneLine(relativeDate(file.modified), Symbols::textFont(11), Theme::faintText());
    date->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(date, 0, Qt::AlignVCenter);

    auto* reveal = new IconButton(QStringLiteral("magnifyingglass"), PlatformWords::showInFolder());
    connect(reveal, &IconButton::clicked, this, [this, path] { Desktop::reveal(path, MessageLine::poster(this)); });
    row->addWidget(reveal, 0, Qt::AlignVCenter);

    // Appended in row order, keeping the three lists aligned with m_group.files.
    m_checks.append(check);
    m_paths.append(pathLabel);
    m_dates.append(date);
    return rowWidget;
}

void DupGroupCard::rebuildRows()
{
    // Rows leave the layout and hide at once but are deleted later, so a row whose checkbox click
    // led to this rebuild is not destroyed inside its own signal.
    for (QWidget* row : std::as_const(m_rows)) {
        m_column->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    m_checks.clear();
    m_paths.clear();
    m_dates.clear();
    for (const DupFile& file : std::as_const(m_group.files)) {
        QWidget* row = makeRow(file);
        m_column->addWidget(row);
        m_rows.append(row);
    }
}

void DupGroupCard::showHeader()
{
    // An empty group shows "0 copies of " with no name.
    const QString name = m_group.files.isEmpty() ? QString() : m_group.files.first().url.fileName();
    m_title->setText(QString::number(m_group.files.size()) + QStringLiteral(" copies of ") + name);
    m_size->setText(formatBytes(m_group.size) + QStringLiteral(" each"));
}

void DupGroupCard::setGroup(const DupGroup& group)
{
    // Compared before m_group is replaced; equal id lists mean the same files in the same order.
    const bool sameFiles = fileIds(group) == fileIds(m_group);
    m_group = group;
    showHeader();
    if (!sameFiles) {
        rebuildRows();
        return;
    }
    // Equal id lists mean m_checks matches the files one for one.
    for (qsizetype i = 0; i < m_checks.size(); ++i)
        m_checks[i]->setOn(m_group.files[i].selected);
}

#include "moc_DupGroupCard.cpp"
