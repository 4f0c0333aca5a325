#include "removal/HistoryView.h"

#include "platform/desktop/Symbols.h"
#include "removal/HistoryRow.h"
#include "removal/HistoryRowView.h"
#include "removal/RemovalCenter.h"
#include "ui/controls/GlassButton.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/lists/LazyRowList.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/ModuleHeader.h"
#include "ui/stage/RelativeTimes.h"

#include <QGuiApplication>
#include <QVBoxLayout>

namespace {

const QString defaultSubtitle =
    QStringLiteral("Everything Brimstack removed. Items moved to the Trash can be put back where they were.");
const QString nothingRemoved = QStringLiteral("Nothing removed yet.");
const QString reading = QStringLiteral("Reading the history…");

} // namespace

HistoryView::HistoryView(RemovalCenter& center, Clock now, QWidget* parent)
    : QWidget(parent)
    , m_center(center)
    , m_now(std::move(now))
    , m_header(new ModuleHeader(Module::history, QStringLiteral("History & Undo"), defaultSubtitle))
    , m_clear(new GlassButton(QStringLiteral("Clear History"), QStringLiteral("xmark")))
    , m_empty(TextLabel::oneLine(nothingRemoved, Symbols::textFont(13), Theme::softText()))
{
    m_header->addTrailing(m_clear);
    connect(m_clear, &GlassButton::clicked, this, &HistoryView::confirmClear);

    auto makeRow = [this]() -> QWidget* {
        auto* row = new HistoryRowView;
        connect(row, &HistoryRowView::restoreRequested, this, &HistoryView::restore);
        return row;
    };
    auto bindRow = [this](QWidget* row, int index) {
        static_cast<HistoryRowView*>(row)->bind(HistoryRow::of(m_center.history()[index], m_now()));
    };
    m_list = new LazyRowList(QStringLiteral("History"), HistoryRowView::rowHeight, 2, makeRow, bindRow);
    m_list->setPadding(QMargins(28, 0, 28, 20));
    m_list->setFocusRadius(HistoryRowView::cornerRadius);
    // The keyboard's way to the row's Restore button: Space or Return on the row.
    m_list->setReturnActivates(true);
    connect(m_list, &LazyRowList::activated, this, [this](int index) {
        const HistoryRow row = HistoryRow::of(m_center.history()[index], m_now());
        if (row.state == HistoryRow::State::Restore)
            restore(row.entry);
    });

    m_emptyPage = new QWidget;
    QVBoxLayout* emptyColumn = Boxes::column(m_emptyPage, 0, {40, 40, 40, 40});
    emptyColumn->addWidget(m_empty, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);

    QVBoxLayout* column = Boxes::column(this, 0);
    column->addWidget(m_header);
    column->addWidget(m_emptyPage, 1);
    column->addWidget(m_list, 1);

    // The rows are bound anew when the screen comes into view, every 5 s while it is
    // and whenever the app becomes active: their dates move on, and what can still
    // be restored depends on the Trash and the items' former places, which other
    // programs change behind our back.
    m_times = new RelativeTimes(this, [this] { m_list->rebind(); }, liveInterval);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible())
            m_list->rebind();
    });

    connect(&m_center, &RemovalCenter::historyChanged, this, &HistoryView::showHistory);
    m_center.readHistory();
    showHistory();
}

void HistoryView::restore(const HistoryEntry& entry)
{
    m_error = m_center.restore(entry);
    showError();
    m_list->rebind();
}

ConfirmDialog* HistoryView::confirmClear()
{
    return ConfirmDialog::ask(this, QStringLiteral("Clear the history list?"),
                              QStringLiteral("Files stay where they are; only the list is cleared."),
                              QStringLiteral("Clear"), [this] { m_center.clearHistory(); });
}

void HistoryView::showHistory()
{
    const bool read = m_center.historyRead();
    const bool empty = m_center.history().isEmpty();
    m_emptyPage->setVisible(empty);
    m_list->setVisible(!empty);
    m_list->setCount(int(m_center.history().size()));
    // A history that could not be read is not an empty one: the header says which.
    m_empty->setText(read ? nothingRemoved : reading);
    m_empty->setVisible(!read || !m_center.historyReadError());
    m_clear->setEnabled(read);
    showError();
}

void HistoryView::showError()
{
    // A failed restore first; then a history that could not be saved, then one that
    // could not be read.
    m_header->setSubtitle(m_error.value_or(
        m_center.historyError().value_or(m_center.historyReadError().value_or(defaultSubtitle))));
}

#include "moc_HistoryView.cpp"
