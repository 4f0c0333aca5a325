/*
 * Lays out and fills one History row widget from a HistoryRow. The constructor builds the icon,
 * the name and folder texts, the module pill, the date, the size and a fixed-width state area.
 * That area holds either the state pill or the Restore button. bind copies the row in, so a
 * Restore click emits the entry bound last.
 */
#include "removal/HistoryRowView.h"

#include "platform/desktop/Symbols.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/Pill.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The module pill keeps this one color, whatever the theme.
const QColor moduleBlue(147, 197, 253);

// Restored is green, and the states where a restore cannot happen now are gray. Deleted falls to
// the red default. Restore is red too, but its pill is hidden behind the button.
QColor stateColor(HistoryRow::State state)
{
    switch (state) {
    case HistoryRow::State::Restored:
        return Theme::green();
    case HistoryRow::State::PlaceTaken:
    case HistoryRow::State::DriveNotConnected:
    case HistoryRow::State::TrashEmptied:
        return Theme::gray();
    case HistoryRow::State::Restore:
    case HistoryRow::State::Deleted:
        break;
    }
    return Theme::red();
}

} // namespace

HistoryRowView::HistoryRowView(QWidget* parent)
    : Panel(Theme::white(0.04), cornerRadius, parent)
    , m_icon(new FileIcon({}, 22))
    , m_name(TextLabel::oneLine({}, Symbols::textFont(12, QFont::Medium), Qt::white))
    , m_folder(TextLabel::oneLine({}, Symbols::textFont(10), Theme::faintText(), Qt::ElideMiddle))
    , m_module(new Pill({}, moduleBlue))
    , m_date(TextLabel::oneLine({}, Symbols::textFont(11), Theme::faintText()))
    , m_size(TextLabel::oneLine({}, Symbols::textFont(11), Theme::softText()))
    , m_state(new Pill({}, Theme::red()))
    , m_restore(new GlassButton(QStringLiteral("Restore"), QStringLiteral("arrow.uturn.backward")))
{
    // The Ignored horizontal policy lets long names and folders shrink and elide instead of
    // widening the row.
    for (TextLabel* label : {m_name, m_folder})
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_date->setAlignment(Qt::AlignRight);
    // Fixed widths keep the date and size columns lined up from row to row.
    m_date->setFixedWidth(110);
    m_size->setAlignment(Qt::AlignRight);
    m_size->setFixedWidth(70);
    // Reads m_row at click time, so it sends whatever bind stored last.
    connect(m_restore, &GlassButton::clicked, this, [this] { emit restoreRequested(m_row.entry); });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(m_name);
    texts->addWidget(m_folder);

    auto* state = new QWidget;
    QHBoxLayout* stateRow = Boxes::row(state, 6);
    stateRow->addStretch(1);
    stateRow->addWidget(m_state, 0, Qt::AlignVCenter);
    stateRow->addWidget(m_restore, 0, Qt::AlignVCenter);
    // One fixed width for either the pill or the button, so swapping them never shifts the other
    // columns.
    state->setFixedWidth(100);

    QHBoxLayout* row = Boxes::row(this, 10, {12, 6, 12, 6});
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(m_module, 0, Qt::AlignVCenter);
    row->addWidget(m_date, 0, Qt::AlignVCenter);
    row->addWidget(m_size, 0, Qt::AlignVCenter);
    row->addWidget(state);
}

void HistoryRowView::bind(const HistoryRow& row)
{
    m_row = row;
    m_icon->setUrl(row.iconUrl);
    m_name->setText(row.name);
    m_folder->setText(row.folder);
    m_module->setText(row.entry.module);
    m_date->setText(row.dateText);
    m_size->setText(row.sizeText);
    // The button and the pill never show together.
    const bool offerRestore = row.state == HistoryRow::State::Restore;
    m_restore->setVisible(offerRestore);
    m_state->setVisible(!offerRestore);
    m_state->setText(HistoryRow::stateText(row.state));
    m_state->setColor(stateColor(row.state));
    // A screen reader reads the tooltip as the pill's description.
    if (m_state->toolTip() != row.stateHint) {
        // Comparing first keeps a rebind with the same hint from announcing a description change.
        m_state->setToolTip(row.stateHint);
        AccessibleKit::descriptionChanged(m_state);
    }
}

#include "moc_HistoryRowView.cpp"
