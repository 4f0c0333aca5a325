/*
 * Lays out one row of the large-files list: check box, icon, and a name with an optional "Managed
 * by its app" pill. It also shows the folder and a size bar, then date, size and a reveal button.
 * The row is built once and refilled by setFile, which copies the file in and scales the bar
 * against the largest size given. Ticks, row clicks and the context menu only emit signals
 * carrying the held file.
 */
#include "cleanup/LargeFileRow.h"

#include "cleanup/Dimming.h"
#include "platform/Desktop.h"
#include "platform/Symbols.h"
#include "ui/CheckBox.h"
#include "ui/FileIcon.h"
#include "ui/IconButton.h"
#include "ui/Pill.h"
#include "ui/TextLabel.h"
#include "ui/Theme.h"
#include "util/Text.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Fill width never drops below this, so a tiny file still shows a visible stub.
constexpr qreal minimumBar = 3;

// A strip 3 points high with a tinted capsule from the left, `share` of its width.
class SizeBar : public QWidget
{
public:
    explicit SizeBar(const QColor& tint)
        : m_tint(tint)
    {
        setFixedHeight(3);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void setShare(qreal share)
    {
        // Clamped so a file larger than maxSize fills the bar without overflowing it.
        m_share = std::clamp<qreal>(share, 0, 1);
        update();
    }

    // Share 0.25 on a 400-wide bar gives 100; share 0.001 gives 0.4, raised to 3.
    qreal fillWidth() const { return std::max(minimumBar, m_share * width()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::withOpacity(m_tint, 0.7));
        // A corner radius of half the height rounds both ends into caps.
        p.drawRoundedRect(QRectF(0, 0, fillWidth(), height()), height() / 2.0, height() / 2.0);
    }

private:
    QColor m_tint;
    qreal m_share = 0;
};

TextLabel* oneLine(const QFont& font, const QColor& color, Qt::TextElideMode elide = Qt::ElideRight)
{
    auto* label = new TextLabel({}, font, color);
    label->setLineLimit(1);
    label->setElideMode(elide);
    return label;
}

// A fixed width with right alignment keeps the date and size columns lined up across rows.
TextLabel* fixedColumn(int width, const QFont& font, const QColor& color)
{
    TextLabel* label = oneLine(font, color);
    label->setAlignment(Qt::AlignRight);
    label->setFixedWidth(width);
    return label;
}

} // namespace

LargeFileRow::LargeFileRow(const QColor& tint, QWidget* parent)
    : RowBackground(tint, false, parent)
    , m_check(new CheckBox)
    , m_icon(new FileIcon(QUrl(), 30))
    , m_name(oneLine(Symbols::textFont(13, QFont::Medium), Theme::white(), Qt::ElideMiddle))
    , m_managed(new Pill(QStringLiteral("Managed by its app"), Theme::yellow()))
    , m_folder(oneLine(Symbols::textFont(11), Theme::faintText(), Qt::ElideMiddle))
    , m_bar(new SizeBar(tint))
    , m_date(fixedColumn(110, Symbols::textFont(11), Theme::softText()))
    , m_size(fixedColumn(84, Symbols::textFont(13, QFont::DemiBold), Theme::white()))
{
    m_managed->setToolTip(QStringLiteral("Clean this library from inside its app, not by deleting it."));
    m_folder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The check box and a click on the row both ask for the same toggle; the row shows the outcome
    // only when setFile runs again.
    connect(m_check, &CheckBox::clicked, this, [this] { emit toggleRequested(m_file); });
    connect(this, &RowBackground::clicked, this, [this] { emit toggleRequested(m_file); });

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    nameRow->addWidget(m_name);
    nameRow->addWidget(m_managed);
    nameRow->addStretch(1);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addLayout(nameRow);
    texts->addWidget(m_folder);
    texts->addWidget(m_bar);

    auto* reveal = new IconButton(QStringLiteral("magnifyingglass"), QStringLiteral("Show in Finder"));
    connect(reveal, &IconButton::clicked, this, [this] { Desktop::reveal(m_file.url.toLocalFile()); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(m_check);
    row->addWidget(m_icon);
    row->addLayout(texts, 1);
    row->addWidget(m_date);
    row->addWidget(m_size);
    row->addWidget(reveal);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = makeContextMenu();
        menu->exec(mapToGlobal(at));
        // Actions fire inside exec, so the menu can be deleted once it returns.
        delete menu;
    });
}

void LargeFileRow::setFile(const LargeFile& file, qint64 maxSize)
{
    m_file = file;
    // At least 1, so the share never divides by zero; with maxSize 0, a 2 GB file's share clamps
    // to 1.
    m_maxSize = std::max<qint64>(maxSize, 1);
    const bool managed = file.isManagedLibrary();
    setSelected(file.selected);
    m_check->setOn(file.selected);
    // A managed library's box is disabled and dimmed; the row's own clicked connection is left as
    // it is.
    m_check->setEnabled(!managed);
    setDimmed(m_check, managed);
    m_icon->setUrl(file.url);
    m_name->setText(file.url.fileName());
    m_managed->setVisible(managed);
    m_folder->setText(prettyPath(QFileInfo(file.url.toLocalFile()).path()));
    static_cast<SizeBar*>(m_bar)->setShare(double(file.size) / double(m_maxSize));
    m_date->setText(relativeDate(file.modified));
    m_size->setText(formatBytes(file.size));
}

qreal LargeFileRow::barWidth() const
{
    return static_cast<SizeBar*>(m_bar)->fillWidth();
}

QMenu* LargeFileRow::makeContextMenu()
{
    auto* menu = new QMenu(this);
    const QString path = m_file.url.toLocalFile();
    menu->addAction(QStringLiteral("Show in Finder"), this, [path] { Desktop::reveal(path); });
    menu->addAction(QStringLiteral("Open"), this, [path] { Desktop::open(path); });
    // Copied so the action reports the file shown when the menu opened, even if setFile runs
    // meanwhile.
    const LargeFile file = m_file;
    menu->addAction(QStringLiteral("Never show this again"), this, [this, file] { emit neverShowRequested(file); });
    return menu;
}
