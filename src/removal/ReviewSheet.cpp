/*
 * Shows a removal plan for review and turns the user's edits into a confirm or a cancel on the
 * removal service. The ReviewSheetModel holds the edited copy and emits a signal per kind of
 * change; the sheet answers with showRows() (which items the filter shows, and the preview) and
 * showCounts() (summary, notes, Remove button). m_shown maps each list position to a model row and
 * is the only bridge between those two index spaces. The service's working and pending signals
 * drive the busy state and whether closing still cancels.
 */
#include "removal/ReviewSheet.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "removal/ItemPreview.h"
#include "removal/RemovalCenter.h"
#include "removal/ReviewRow.h"
#include "removal/ReviewSheetModel.h"
#include "ui/containers/Divider.h"
#include "ui/containers/PopupSurface.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ChipPicker.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/PushButton.h"
#include "ui/controls/TextButton.h"
#include "ui/lists/LazyRowList.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/SymbolTile.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/MessageLine.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Set as the palette's window colour and filled again by paintEvent().
const QColor sheetBackground(21, 23, 43);
// The platform's accent colour in its dark appearance.
const QColor accentBlue(10, 132, 255);

QWidget* separator(Qt::Orientation orientation)
{
    return new Divider(orientation, Theme::white(0.08));
}

} // namespace

// m_reviewOver starts true when the service holds nothing pending, so closing a sheet opened
// without a review cancels nothing.
ReviewSheet::ReviewSheet(const RemovalPlan& plan, RemovalCenter& center, QWidget* parent)
    : QDialog(parent)
    , m_center(center)
    , m_model(new ReviewSheetModel(plan, center.exclusions(), this))
    , m_reviewOver(!center.pending())
{
    setFixedSize(sheetWidth, sheetHeight);
    setWindowTitle(QStringLiteral("Review before removing"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, sheetBackground);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    setPalette(palette);

    QVBoxLayout* column = Boxes::column(this, 0);
    column->addWidget(buildHeader());
    column->addWidget(separator(Qt::Horizontal));
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(buildList(), 1);
    middle->addWidget(separator(Qt::Vertical));
    // The preview must exist before the first showRows() below, which sets its item.
    m_preview = new ItemPreview(center.pools());
    middle->addWidget(m_preview);
    column->addLayout(middle, 1);
    column->addWidget(separator(Qt::Horizontal));
    column->addWidget(buildFooter());
    // Set once Remove is inside the dialog, so the dialog keeps it as its
    // default when Cancel takes the focus and gives it back.
    m_remove->setDefault(true);

    // A tick or a dropped item changes both which rows exist and every count.
    connect(m_model, &ReviewSheetModel::itemsChanged, this, [this] {
        showRows();
        showCounts();
    });
    connect(m_model, &ReviewSheetModel::searchChanged, this, [this] {
        showRows();
        showCounts();
    });
    // Focus changes only the highlight and the preview; no count depends on it.
    connect(m_model, &ReviewSheetModel::focusedChanged, this, &ReviewSheet::showRows);
    // The rows stay the same but each one's Permanent tag depends on the choice, so bound rows are
    // refreshed; the picker is synced in case the change came from elsewhere.
    connect(m_model, &ReviewSheetModel::toTrashChanged, this, [this] {
        if (m_picker)
            m_picker->setSelection(m_model->toTrash());
        m_list->rebind();
        showCounts();
    });
    connect(&m_center, &RemovalCenter::workingChanged, this, &ReviewSheet::showWorking);
    // Any change to what the service holds means the review this sheet was opened for has ended.
    connect(&m_center, &RemovalCenter::pendingChanged, this, [this] { m_reviewOver = true; });
    showRows();
    showCounts();
    // Never the Remove button: a key pressed without looking must not remove
    // anything. On the list the arrows preview and Space ticks; its first row is
    // the keyboard's without counting as clicked, so nothing is highlighted yet.
    m_list->setCurrentIndex(0);
    m_list->setFocus();
}

QWidget* ReviewSheet::buildHeader()
{
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(TextLabel::oneLine(QStringLiteral("Review before removing"), Symbols::textFont(18, QFont::Bold)));
    m_summary = TextLabel::wrapped({}, Symbols::textFont(12), Theme::softText(), 2);
    titles->addWidget(m_summary);
    if (const std::optional<QString>& note = m_model->editedPlan().note)
        titles->addWidget(TextLabel::wrapped(*note, Symbols::textFont(11), Theme::orange(), 3));
    m_message = new MessageLine;
    titles->addWidget(m_message);

    m_filter = new FilterField(QStringLiteral("Filter"), 140);
    // The model ignores a text equal to the current filter, so no redraw follows.
    connect(m_filter, &FilterField::textChanged, m_model, &ReviewSheetModel::setSearch);
    // Return applies the filter: it takes the keyboard to the rows it left, and
    // never removes anything from here.
    connect(m_filter, &FilterField::submitted, this, [this] {
        m_list->setFocus(Qt::ShortcutFocusReason);
        previewRow(m_list->currentIndex());
    });

    auto* header = new QWidget;
    QHBoxLayout* row = Boxes::row(header, 14, {18, 18, 18, 18});
    row->addWidget(new SymbolTile(QStringLiteral("eye.trianglebadge.exclamationmark"), 44,
                                  {11, 22, Theme::withOpacity(Theme::orange(), 0.18), Theme::orange()}),
                   0, Qt::AlignTop);
    row->addLayout(titles, 1);
    row->addWidget(m_filter, 0, Qt::AlignTop);
    return header;
}

QWidget* ReviewSheet::buildList()
{
    m_selectAll = new CheckBox;
    connect(m_selectAll, &CheckBox::clicked, m_model, &ReviewSheetModel::selectAll);
    m_copy = new TextButton(QStringLiteral("Copy list"), Symbols::textFont(11), Theme::softText());
    connect(m_copy, &TextButton::clicked, this, &ReviewSheet::copyList);

    auto* topBar = new QHBoxLayout;
    topBar->setContentsMargins(14, 8, 14, 8);
    topBar->setSpacing(8);
    topBar->addWidget(m_selectAll);
    topBar->addWidget(TextLabel::oneLine(QStringLiteral("Select all"), Symbols::textFont(11), Theme::softText()));
    topBar->addStretch(1);
    topBar->addWidget(m_copy);

    auto makeRow = [this]() -> QWidget* {
        auto* row = new ReviewRow;
        connect(row, &ReviewRow::toggled, m_model, &ReviewSheetModel::toggleIncluded);
        connect(row, &ReviewRow::focusRequested, m_model, &ReviewSheetModel::setFocused);
        connect(row, &ReviewRow::menuRequested, this, &ReviewSheet::showMenu);
        return row;
    };
    // Rows are made by makeRow, already wired to the model, and filled by bindRow for a shown
    // position.
    m_list = new LazyRowList(QStringLiteral("Items to remove"), ReviewRow::rowHeight, 1, makeRow,
                             [this](QWidget* row, int index) { bindRow(row, index); });
    m_list->setFocusRadius(ReviewRow::cornerRadius);
    // The keyboard works like the pointer: the row it moves to is previewed,
    // Space ticks or unticks it.
    connect(m_list, &LazyRowList::currentChanged, this, [this](int index) {
        if (m_list->hasFocus())
            previewRow(index);
    });
    // The position goes through m_shown: with the filter showing rows 2 and 5, m_shown is {2, 5},
    // and activating position 1 toggles item 5.
    connect(m_list, &LazyRowList::activated, this,
            [this](int index) { m_model->toggleIncluded(m_model->items()[m_shown[index]].id); });

    auto* list = new QWidget;
    list->setMinimumWidth(460);
    QVBoxLayout* column = Boxes::column(list, 0);
    column->addLayout(topBar);
    column->addWidget(m_list, 1);
    return list;
}

QWidget* ReviewSheet::buildFooter()
{
    auto* footer = new QWidget;
    QHBoxLayout* row = Boxes::row(footer, 14, {16, 16, 16, 16});

    const RemovalPlan& plan = m_model->editedPlan();
    // Without allowPermanent no picker is made and m_picker stays null, which the toTrashChanged
    // handler checks.
    if (plan.allowPermanent) {
        m_picker = new ChipPicker({{true, QStringLiteral("Move to Trash")}, {false, QStringLiteral("Delete now")}},
                                  plan.toTrash, Theme::white(0.85));
        m_picker->fitToChips();
        // The model itself ignores the choice when the plan disallows deletion for good or nothing
        // changed.
        connect(m_picker, &ChipPicker::activated, m_model,
                [this](const QVariant& value) { m_model->setToTrash(value.toBool()); });
        row->addWidget(m_picker, 0, Qt::AlignVCenter);
    }

    auto* notes = new QVBoxLayout;
    notes->setSpacing(2);
    m_trashNote = TextLabel::wrapped({}, Symbols::textFont(11), Theme::softText(), 2);
    m_permanentNote = TextLabel::wrapped({}, Symbols::textFont(11), Theme::orange(), 2);
    m_hiddenNote = TextLabel::wrapped({}, Symbols::textFont(11), Theme::orange(), 2);
    for (TextLabel* note : {m_trashNote, m_permanentNote, m_hiddenNote}) {
        // Ignored width makes long notes wrap within the footer instead of pushing the buttons
        // out.
        note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        notes->addWidget(note);
    }
    row->addLayout(notes, 1);
    row->addSpacing(8);

    m_cancel = new PushButton(QStringLiteral("Cancel"));
    // Return on a focused Cancel cancels; everywhere else it stays Remove.
    m_cancel->setAutoDefault(true);
    connect(m_cancel, &PushButton::clicked, this, &ReviewSheet::reject);
    // Starts without text; showCounts() gives it the count and size.
    m_remove = new PushButton({}, accentBlue);
    m_remove->setMinimumLabelWidth(140);
    connect(m_remove, &PushButton::clicked, this, &ReviewSheet::confirm);
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    row->addWidget(m_remove, 0, Qt::AlignVCenter);
    return footer;
}

// The list may report -1 or a position past the end when it is empty or the filter hides
// everything.
void ReviewSheet::previewRow(int shownIndex)
{
    if (shownIndex >= 0 && shownIndex < m_shown.size())
        m_model->setFocused(m_model->items()[m_shown[shownIndex]].id);
}

// No bounds check: the list asks only for positions below the count showRows() gave it.
void ReviewSheet::bindRow(QWidget* row, int shownIndex)
{
    const PlanItem& item = m_model->items()[m_shown[shownIndex]];
    static_cast<ReviewRow*>(row)->bind(item, item.id == m_model->focused(), m_model->isPermanent(item));
}

// m_shown is replaced before setCount() so any row bound during that call reads the new mapping.
void ReviewSheet::showRows()
{
    m_shown = m_model->shownRows();
    m_list->setCount(int(m_shown.size()));
    m_preview->setItem(m_model->previewedItem());
}

// Ends with showWorking() because whether Remove is enabled depends on the model as well as on the
// service.
void ReviewSheet::showCounts()
{
    m_summary->setText(m_model->summaryText());
    m_selectAll->setOn(m_model->allSelected());
    m_selectAll->setMixed(m_model->selectionMixed());
    m_trashNote->setText(m_model->trashNote());
    const std::optional<QString> permanentNote = m_model->permanentNote();
    m_permanentNote->setText(permanentNote.value_or(QString()));
    m_permanentNote->setVisible(permanentNote.has_value());
    const std::optional<QString> hiddenNote = m_model->hiddenTickedNote();
    m_hiddenNote->setText(hiddenNote.value_or(QString()));
    m_hiddenNote->setVisible(hiddenNote.has_value());
    m_remove->setText(m_model->removeButtonText());
    m_remove->setFill(m_model->toTrash() ? accentBlue : Theme::red());
    showWorking();
}

// Remove shows busy whenever the service works, for any plan; Cancel is disabled only while this
// sheet's own removal runs, and m_removing clears as soon as the service stops.
void ReviewSheet::showWorking()
{
    if (!m_center.working())
        m_removing = false;
    m_cancel->setEnabled(!m_removing);
    m_remove->setBusy(m_center.working());
    m_remove->setEnabled(m_model->canRemove(m_center.working()));
}

void ReviewSheet::copyList()
{
    QGuiApplication::clipboard()->setText(m_model->copyListText());
}

// Checked again here, since the default button can be triggered by Return as well as by a click.
void ReviewSheet::confirm()
{
    if (!m_model->canRemove(m_center.working()))
        return;
    m_center.confirm(m_model->editedPlan());
    // Read back after confirm(): if the service is not working by now, the sheet stays
    // cancellable.
    m_removing = m_center.working();
    showWorking();
}

// Ignored while this sheet's removal runs; the service ends the review with its outcome.
void ReviewSheet::reject()
{
    if (m_removing)
        return;
    // Whoever shows the sheet may end the review itself when the sheet closes;
    // the service then tells us, and nothing is cancelled twice.
    QDialog::reject();
    if (!m_reviewOver) {
        m_reviewOver = true;
        m_center.cancel();
    }
}

QMenu* ReviewSheet::contextMenu(const QUuid& id)
{
    QMenu* menu = PopupSurface::menu(this);
    const int row = m_model->rowOf(id);
    // An id no longer in the model yields an empty menu.
    if (row < 0)
        return menu;
    // The path is copied into the action, so Show in Folder still works if the item is dropped
    // while the menu is open.
    const QString path = m_model->items()[row].path();
    menu->addAction(PlatformWords::showInFolder(), this,
                    [this, path] { Desktop::reveal(path, MessageLine::poster(this)); });
    menu->addAction(QStringLiteral("Never touch this again"), m_model, [this, id] { m_model->neverTouchAgain(id); });
    return menu;
}

void ReviewSheet::showMenu(const QUuid& id, const QPoint& globalPos)
{
    QMenu* menu = contextMenu(id);
    // The menu deletes itself once closed, since nothing else keeps it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void ReviewSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), sheetBackground);
}

#include "moc_ReviewSheet.cpp"
