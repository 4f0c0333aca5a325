/*
 * Draws one review item as a row: the constructor builds the widgets once and wires clicks to
 * signals carrying the item's id, and bind() fills them from a PlanItem and can be called again
 * for another. The row keeps only the id, so ticks and focus stay with whoever handles its
 * signals.
 */
#include "removal/ReviewRow.h"

#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "ui/controls/CheckBox.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/Dimming.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/Pill.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "util/Text.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The opacity bind() gives an unticked row through Dimming.
constexpr qreal uncheckedOpacity = 0.45;

TextLabel* cutInTheMiddle(const QFont& font, const QColor& color)
{
    TextLabel* label = TextLabel::oneLine({}, font, color, Qt::ElideMiddle);
    // Ignored lets the layout give the label less than its text's width, so a long name is elided
    // in the middle instead of widening the row.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return label;
}

} // namespace

ReviewRow::ReviewRow(QWidget* parent)
    : ClickArea(parent)
    , m_check(new CheckBox)
    , m_icon(new FileIcon({}, 20))
    , m_name(cutInTheMiddle(Symbols::textFont(12, QFont::Medium), Qt::white))
    , m_folder(cutInTheMiddle(Symbols::textFont(10), Theme::faintText()))
    , m_password(new Pill(QStringLiteral("Password"), Theme::yellow()))
    , m_permanent(new Pill(QStringLiteral("Permanent"), Theme::red()))
    , m_size(TextLabel::oneLine({}, Symbols::textFont(11), Theme::softText()))
{
    m_password->setToolTip(PlatformWords::passwordOnceTip());
    m_size->setAlignment(Qt::AlignRight);
    m_size->setFixedWidth(70);
    // Both signals read m_id when clicked, so a row bound to another item since reports the new
    // one.
    connect(m_check, &CheckBox::clicked, this, [this] { emit toggled(m_id); });
    connect(this, &ClickArea::clicked, this, [this] { emit focusRequested(m_id); });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(m_name);
    texts->addWidget(m_folder);

    QHBoxLayout* row = Boxes::row(this, 10, {14, 5, 14, 5});
    row->addWidget(m_check);
    row->addWidget(m_icon);
    row->addLayout(texts, 1);
    row->addWidget(m_password);
    row->addWidget(m_permanent);
    row->addWidget(m_size);
}

// Sets every widget from the item, so nothing of an item shown before remains; call it again when
// the tick, the focus or the Trash choice changes.
void ReviewRow::bind(const PlanItem& item, bool focused, bool permanent)
{
    const QFileInfo path(item.path());
    m_id = item.id;
    m_focused = focused;
    m_check->setOn(item.include);
    m_icon->setUrl(item.url);
    m_name->setText(path.fileName());
    m_folder->setText(prettyPath(path.path()));
    m_password->setVisible(item.needsAdmin);
    m_permanent->setVisible(permanent);
    m_size->setText(formatBytes(item.size));
    Dimming::set(this, !item.include, uncheckedOpacity);
    update();
}

bool ReviewRow::isFaded() const
{
    return Dimming::isDimmed(this);
}

// Only the focused row gets a faint white fill; the others paint nothing of their own.
void ReviewRow::paintEvent(QPaintEvent*)
{
    if (!m_focused)
        return;
    QPainter p(this);
    p.fillRect(rect(), Theme::white(0.10));
}

// Accepting the event keeps it from reaching parent widgets.
void ReviewRow::contextMenuEvent(QContextMenuEvent* event)
{
    emit menuRequested(m_id, event->globalPos());
    event->accept();
}

#include "moc_ReviewRow.cpp"
