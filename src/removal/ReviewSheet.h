#pragma once

#include "removal/RemovalPlan.h"

#include <QDialog>
#include <QList>
#include <QUuid>

class CheckBox;
class ChipPicker;
class FilterField;
class ItemPreview;
class LazyRowList;
class MessageLine;
class PushButton;
class QMenu;
class RemovalCenter;
class ReviewSheetModel;
class TextButton;
class TextLabel;

// The sheet in which every removal plan is reviewed before anything is removed.
// It edits its own copy of the plan (ticks, the Trash-or-delete choice, items
// dropped with "Never touch this again") and either hands that copy to the
// service's confirm() or ends the review with cancel(). It removes nothing itself.
class ReviewSheet : public QDialog
{
    Q_OBJECT

public:
    ReviewSheet(const RemovalPlan& plan, RemovalCenter& center, QWidget* parent = nullptr);

    static constexpr int sheetWidth = 900;
    static constexpr int sheetHeight = 620;

    ReviewSheetModel* model() const { return m_model; }

    // Puts the ticked items on the clipboard, one line each.
    void copyList();
    // Hands the edited copy to the service.
    void confirm();
    // Cancel, Escape and closing: ends the review with no outcome, once. Nothing
    // while the removal it confirmed runs: that cannot be stopped, and the sheet
    // stays until the service ends the review with its outcome.
    void reject() override;
    // The removal this sheet confirmed is running.
    bool isRemoving() const { return m_removing; }
    // The context menu of an item's row ("Show in Folder", "Never touch this
    // again"); the caller owns it.
    QMenu* contextMenu(const QUuid& id);

    TextLabel* summaryLabel() const { return m_summary; }
    // Where the sheet says what could not be done (an item nothing could show).
    MessageLine* messageLine() const { return m_message; }
    FilterField* filterField() const { return m_filter; }
    CheckBox* selectAllBox() const { return m_selectAll; }
    TextButton* copyButton() const { return m_copy; }
    LazyRowList* list() const { return m_list; }
    ItemPreview* preview() const { return m_preview; }
    // Nothing unless the plan allows deletion for good.
    ChipPicker* trashPicker() const { return m_picker; }
    TextLabel* trashNoteLabel() const { return m_trashNote; }
    TextLabel* permanentNoteLabel() const { return m_permanentNote; }
    // Says how many ticked items the filter hides; hidden while it hides none.
    TextLabel* hiddenNoteLabel() const { return m_hiddenNote; }
    PushButton* cancelButton() const { return m_cancel; }
    PushButton* removeButton() const { return m_remove; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildList();
    QWidget* buildFooter();
    void bindRow(QWidget* row, int shownIndex);
    // The row the keyboard is on becomes the one previewed and highlighted.
    void previewRow(int shownIndex);
    void showRows();
    void showCounts();
    void showWorking();
    void showMenu(const QUuid& id, const QPoint& globalPos);

    RemovalCenter& m_center;
    ReviewSheetModel* m_model;
    QList<int> m_shown;
    // The review this sheet was opened for has ended (or there was none), so
    // closing the sheet must not cancel whatever the service holds now.
    bool m_reviewOver;
    bool m_removing = false;
    TextLabel* m_summary = nullptr;
    MessageLine* m_message = nullptr;
    FilterField* m_filter = nullptr;
    CheckBox* m_selectAll = nullptr;
    TextButton* m_copy = nullptr;
    LazyRowList* m_list = nullptr;
    ItemPreview* m_preview = nullptr;
    ChipPicker* m_picker = nullptr;
    TextLabel* m_trashNote = nullptr;
    TextLabel* m_permanentNote = nullptr;
    TextLabel* m_hiddenNote = nullptr;
    PushButton* m_cancel = nullptr;
    PushButton* m_remove = nullptr;
};
