/*
 * Builds the results screen of the large-files module as one column: a header with folder buttons,
 * a filter bar, column heads with a select-all box, the file list and a bottom bar with a Review
 * action. User actions go one way into the model (ticks, never show again, filter choices,
 * trashSelected), and the model's visibleChanged brings everything back through refresh(), which
 * rewrites every control from the model's state. No control updates itself on a click; its shown
 * state always comes from the model. The constructor calls refresh() once so the widgets start out
 * matching the model.
 */
#include "largefiles/LargeFilesResults.h"

#include "largefiles/LargeFileList.h"
#include "largefiles/LargeFilesModel.h"
#include "platform/desktop/Symbols.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ChipPicker.h"
#include "ui/controls/FilterMenu.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/BottomBar.h"
#include "ui/stage/FolderButtons.h"
#include "ui/stage/ModuleHeader.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The module's colour, shared by the list and the kind picker so that both match.
QColor tint()
{
    return Module(Module::largeFiles).tint();
}

// A width of 0 leaves the label free to stretch (the Name head gets stretch 1), while a positive
// width pins the Changed and Size heads to fixed columns.
TextLabel* columnHead(const QString& text, int width, Qt::Alignment alignment)
{
    TextLabel* label = TextLabel::oneLine(text, Symbols::textFont(11, QFont::Medium), Theme::faintText());
    label->setAlignment(alignment);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

} // namespace

LargeFilesResults::LargeFilesResults(LargeFilesModel& model, FolderChooser chooseFolder, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_chooseFolder(std::move(chooseFolder))
{
    m_header = new ModuleHeader(Module::largeFiles, {}, {});
    FolderButtons::addTo(*m_header, m_model, m_chooseFolder);

    m_list = new LargeFileList(tint());
    // The model is the context object, so these connections end if the model goes first; the rows
    // change only when the model later reports visibleChanged.
    connect(m_list, &LargeFileList::toggleRequested, &m_model, [this](const LargeFile& file) { m_model.toggle(file); });
    connect(m_list, &LargeFileList::neverShowRequested, &m_model,
            [this](const LargeFile& file) { m_model.neverShowAgain(file); });

    m_bottom = new BottomBar(Module::largeFiles, QStringLiteral("Review"), QString(), true);
    m_selection = TextLabel::oneLine({}, Symbols::textFont(12), Theme::softText());
    m_bottom->addLeading(m_selection);
    // The returned future is dropped; the outcome reaches the screen through messageChanged and
    // visibleChanged.
    connect(m_bottom, &BottomBar::actionClicked, &m_model, [this] { m_model.trashSelected(); });

    QVBoxLayout* column = Boxes::column(this, 0);
    column->addWidget(m_header);
    column->addWidget(makeFilterBar());
    column->addWidget(makeColumnHeads());
    column->addWidget(m_list, 1);
    column->addWidget(m_bottom);

    // One signal covers changes of the files, their ticks and the filters, so refresh() is the
    // single place the screen is brought up to date.
    connect(&m_model, &LargeFilesModel::visibleChanged, this, &LargeFilesResults::refresh);
    connect(&m_model, &LargeFilesModel::messageChanged, this, [this] { m_header->setMessage(m_model.message()); });
    // Fills every control once, before the model has emitted anything.
    refresh();
}

QWidget* LargeFilesResults::makeFilterBar()
{
    // Values are decimal bytes, read back with toLongLong; the explicit qint64 matters for
    // 5'000'000'000, which is larger than the int maximum of 2'147'483'647.
    m_sizeMenu = new FilterMenu(QStringLiteral("line.3.horizontal.decrease"),
                                {{QStringLiteral("50 MB+"), qint64(50'000'000)},
                                 {QStringLiteral("100 MB+"), qint64(100'000'000)},
                                 {QStringLiteral("500 MB+"), qint64(500'000'000)},
                                 {QStringLiteral("1 GB+"), qint64(1'000'000'000)},
                                 {QStringLiteral("5 GB+"), qint64(5'000'000'000)}});
    connect(m_sizeMenu, &FilterMenu::chosen, &m_model,
            [this](const QVariant& bytes) { m_model.setMinSize(bytes.toLongLong()); });

    // Values are days; 0 means no age filter, which ageLabel shows as "Any age".
    m_ageMenu = new FilterMenu(QStringLiteral("calendar"), {{QStringLiteral("Any time"), 0},
                                                            {QStringLiteral("1 month"), 30},
                                                            {QStringLiteral("3 months"), 90},
                                                            {QStringLiteral("6 months"), 180},
                                                            {QStringLiteral("1 year"), 365}});
    connect(m_ageMenu, &FilterMenu::chosen, &m_model,
            [this](const QVariant& days) { m_model.setOlderThanDays(days.toInt()); });

    // Each FileKind case becomes a chip whose value is the case as an int and whose label is its
    // raw value; activated turns that int back into FileKind::Case, so both conversions must stay
    // in step.
    QList<ChipPicker::Option> kinds;
    for (const FileKind kind : FileKind::allCases())
        kinds.append({QVariant::fromValue(int(kind)), kind.rawValue()});
    m_kinds = new ChipPicker(kinds, int(m_model.kind()), tint());
    connect(m_kinds, &ChipPicker::activated, &m_model,
            [this](const QVariant& kind) { m_model.setKind(FileKind::Case(kind.toInt())); });

    auto* bar = new QWidget;
    QHBoxLayout* row = Boxes::row(bar, 10, {28, 0, 28, 10});
    row->addWidget(m_sizeMenu, 0, Qt::AlignVCenter);
    row->addWidget(m_ageMenu, 0, Qt::AlignVCenter);
    // Only the kind picker stretches, so the two menus keep their natural widths.
    row->addWidget(m_kinds, 1, Qt::AlignVCenter);
    return bar;
}

QWidget* LargeFilesResults::makeColumnHeads()
{
    m_selectAll = new CheckBox;
    // Read as what it does, not by the column head beside it.
    m_selectAll->setAccessibleName(QStringLiteral("Select all"));
    // The box does not tick itself: toggleSelectAll changes the model, and refresh() then sets the
    // box's on and mixed states.
    connect(m_selectAll, &CheckBox::clicked, &m_model, &LargeFilesModel::toggleSelectAll);

    auto* heads = new QWidget;
    QHBoxLayout* row = Boxes::row(heads, 10, {40, 0, 40, 4});
    row->addWidget(m_selectAll);
    row->addWidget(columnHead(QStringLiteral("Name"), 0, Qt::AlignLeft), 1);
    row->addWidget(columnHead(QStringLiteral("Changed"), 110, Qt::AlignRight));
    row->addWidget(columnHead(QStringLiteral("Size"), 84, Qt::AlignRight));
    row->addSpacing(26);
    return heads;
}

QString LargeFilesResults::ageLabel(int days)
{
    // Static so it can be called without an instance; for example 90 gives "Untouched 90+ days".
    return days == 0 ? QStringLiteral("Any age") : QStringLiteral("Untouched %1+ days").arg(days);
}

void LargeFilesResults::refresh()
{
    const QList<LargeFile>& visible = m_model.visible();
    const LargeFilesModel::Summary& summary = m_model.summary();

    m_header->setTitle(m_model.title());
    m_header->setSubtitle(m_model.subtitle());
    // The label shows the current threshold, such as formatBytes(100'000'000) followed by "+", and
    // setCurrent marks the menu entry with the same value.
    m_sizeMenu->setLabel(formatBytes(m_model.minSize()) + u'+');
    m_sizeMenu->setCurrent(m_model.minSize());
    m_ageMenu->setLabel(ageLabel(m_model.olderThanDays()));
    m_ageMenu->setCurrent(m_model.olderThanDays());
    m_kinds->setSelection(int(m_model.kind()));

    // With 4 selectable files, 4 ticked turns the box on and 2 ticked makes it mixed. With 0
    // selectable files it is neither on nor mixed, even though 0 equals 0.
    m_selectAll->setOn(summary.selectable > 0 && summary.selected == summary.selectable);
    m_selectAll->setMixed(summary.selected > 0 && summary.selected < summary.selectable);

    // visible keeps the largest-first order of files, so its first entry has the largest size; an
    // empty list passes 1 instead.
    m_list->setFiles(visible, visible.isEmpty() ? 1 : visible.first().size);

    m_bottom->setSubtitle(formatBytes(summary.selectedBytes));
    // Review stays disabled until at least one visible file is ticked.
    m_bottom->setActionDisabled(summary.selected == 0);
    m_selection->setText(m_model.selectionText());
}

#include "moc_LargeFilesResults.cpp"
