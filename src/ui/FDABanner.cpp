/*
 * Builds a one-row notice over a rounded, faintly orange background: a lock glyph and a message on
 * the left, then a stretch, then the grant button on the right. The button only asks Permissions
 * to open the Full Disk Access settings. The banner never checks whether access was granted, so
 * callers decide when to show or remove it.
 */
#include "ui/FDABanner.h"

#include "platform/Symbols.h"
#include "ui/GlassButton.h"
#include "ui/Glyph.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "util/Permissions.h"

#include <QHBoxLayout>
#include <QPainter>

FDABanner::FDABanner(QWidget* parent)
    : QWidget(parent)
    , m_grant(new GlassButton(QStringLiteral("Grant Access")))
{
    auto* lock = new TextLabel(Symbols::glyph(QStringLiteral("lock.shield")), Glyph::font(13), Theme::orange());
    lock->setLineLimit(1);
    lock->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* notice = new TextLabel(QStringLiteral("Some folders need Full Disk Access to be scanned."),
                                 Symbols::textFont(12), Theme::softText());
    connect(m_grant, &GlassButton::clicked, this, [] { Permissions::openFullDiskAccessSettings(); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    // The 10-point layout margins keep the glyph and button clear of the 12-point rounded corners
    // that paintEvent draws.
    row->addWidget(lock, 0, Qt::AlignVCenter);
    row->addWidget(notice, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_grant, 0, Qt::AlignVCenter);
}

void FDABanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::withOpacity(Theme::orange(), 0.12));
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}
