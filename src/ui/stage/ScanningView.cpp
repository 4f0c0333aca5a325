/*
 * Builds the centred scanning screen: the module's spinning ring, a large bold title and a single
 * detail line in a monospaced font. The detail is cut in the middle and capped in width, so a long
 * path keeps both of its ends. Only the two texts can change after construction.
 */
#include "ui/stage/ScanningView.h"

#include "platform/desktop/Symbols.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/SpinningRing.h"

#include <QFontDatabase>
#include <QVBoxLayout>

namespace {

QFont monospacedFont(int pixelSize)
{
    // The system's fixed-width font is used, with its pixel size overridden to the size asked for.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

ScanningView::ScanningView(Module module, const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent)
    , m_ring(new SpinningRing(module))
    , m_title(new TextLabel(title, Symbols::textFont(30, QFont::Bold)))
    , m_detail(new TextLabel(detail, monospacedFont(13), Theme::softText()))
{
    m_title->setAlignment(Qt::AlignHCenter);
    m_detail->setLineLimit(1);
    m_detail->setElideMode(Qt::ElideMiddle);
    m_detail->setAlignment(Qt::AlignHCenter);
    // With the width capped at 520, a long detail is elided instead of widening the screen.
    m_detail->setMaximumWidth(520);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(26);
    // The matching stretches above and below centre the whole group vertically.
    column->addStretch(1);
    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    column->addWidget(m_title);
    column->addWidget(m_detail, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

QString ScanningView::title() const { return m_title->text(); }
void ScanningView::setTitle(const QString& title) { m_title->setText(title); }
QString ScanningView::detail() const { return m_detail->text(); }
void ScanningView::setDetail(const QString& detail) { m_detail->setText(detail); }

#include "moc_ScanningView.cpp"
