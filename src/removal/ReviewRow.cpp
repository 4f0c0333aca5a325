#include "removal/ReviewRow.h"

#include "platform/Symbols.h"
#include "ui/CheckBox.h"
#include "ui/FileIcon.h"
#include "ui/Pill.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "util/Text.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal uncheckedOpacity = 0.45;

TextLabel* oneLine(const QFont& font, const QColor& color)
{
    auto* label = new TextLabel({}, font, color);
    label->setLineLimit(1);
    label->setElideMode(Qt::ElideMiddle);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return label;
}

} // namespace

ReviewRow::ReviewRow(QWidget* parent)
    : QWidget(parent)
    , m_check(new CheckBox)
    , m_icon(new FileIcon({}, 20))
    , m_name(oneLine(Symbols::textFont(12, QFont::Medium), Qt::white))
    , m_folder(oneLine(Symbols::textFont(10), Theme::faintText()))
    , m_password(new Pill(QStringLiteral("Password"), Theme::yellow()))
    , m_permanent(new Pill(QStringLiteral("Permanent"), Theme::red()))
    , m_size(new TextLabel({}, Symbols::textFont(11), Theme::softText()))
    , m_fade(new QGraphicsOpacityEffect(this))
{
    m_password->setToolTip(QStringLiteral("System-owned: macOS will ask for your password once"));
    m_size->setLineLimit(1);
    m_size->setAlignment(Qt::AlignRight);
    m_size->setFixedWidth(70);
    m_fade->setOpacity(uncheckedOpacity);
    setGraphicsEffect(m_fade);
    connect(m_check, &CheckBox::clicked, this, [this] { emit toggled(m_id); });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(m_name);
    texts->addWidget(m_folder);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 5, 14, 5);
    row->setSpacing(10);
    row->addWidget(m_check);
    row->addWidget(m_icon);
    row->addLayout(texts, 1);
    row->addWidget(m_password);
    row->addWidget(m_permanent);
    row->addWidget(m_size);
}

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
    m_fade->setEnabled(!item.include);
    update();
}

bool ReviewRow::isFaded() const
{
    return m_fade->isEnabled();
}

void ReviewRow::paintEvent(QPaintEvent*)
{
    if (!m_focused)
        return;
    QPainter p(this);
    p.fillRect(rect(), Theme::white(0.10));
}

void ReviewRow::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ReviewRow::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked(m_id);
}

void ReviewRow::contextMenuEvent(QContextMenuEvent* event)
{
    emit menuRequested(m_id, event->globalPos());
    event->accept();
}
