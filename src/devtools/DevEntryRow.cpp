/*
 * Draws one removable entry as a row of check box, symbol, title with badge, subtitle, date, size
 * and a show-in-folder button, and keeps a copy of the entry it shows. A click on the check box
 * does not change the selection here; it emits toggleRequested with the entry's id, and the new
 * state comes back through setEntry(). The reveal button opens the copy's path. setEntry() runs
 * again whenever the entry changes and touches only the widgets whose content differs.
 */
#include "devtools/DevEntryRow.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/IconButton.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/Pill.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/MessageLine.h"
#include "ui/stage/Module.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QColor rowAccent()
{
    return Module(Module::devtools).tint();
}

TextLabel* fixedText(const QFont& font, const QColor& color, int width)
{
    TextLabel* label = TextLabel::oneLine({}, font, color);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(width);
    return label;
}

} // namespace

DevEntryRow::DevEntryRow(bool projects, QWidget* parent)
    : QWidget(parent)
    , m_projects(projects)
    , m_check(new CheckBox)
    , m_symbol(new SymbolImage(QStringLiteral("folder.fill"), 12, rowAccent()))
    , m_title(TextLabel::oneLine({}, Symbols::textFont(12, QFont::Medium), Qt::white, Qt::ElideMiddle))
    , m_badge(new Pill({}, rowAccent()))
    , m_subtitle(TextLabel::oneLine({}, Symbols::textFont(10), Theme::faintText(), Qt::ElideMiddle))
    , m_date(fixedText(Symbols::textFont(11), Theme::faintText(), 110))
    , m_size(fixedText(Symbols::textFont(12), Theme::softText(), 70))
    , m_reveal(new IconButton(QStringLiteral("magnifyingglass"), PlatformWords::showInFolder()))
{
    QHBoxLayout* row = Boxes::row(this, 10, {16, 5, 16, 5});
    // The id is read at click time, so the signal names whatever entry was last set, not the one
    // shown when the row was built.
    connect(m_check, &CheckBox::clicked, this, [this] { emit toggleRequested(m_entry.id); });
    row->addWidget(m_check);
    m_symbol->setFixedWidth(18);
    row->addWidget(m_symbol);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(m_title);
    titleRow->addWidget(m_badge);
    titleRow->addStretch(1);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addLayout(titleRow);
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    // The tooltip wording depends on the projects flag, which also decides in setEntry() whether
    // the date shows without a date.
    m_date->setToolTip(projects ? QStringLiteral("Project last changed") : QStringLiteral("Last modified"));
    row->addWidget(m_date);
    row->addWidget(m_size);
    connect(m_reveal, &IconButton::clicked, this, [this] { Desktop::reveal(m_entry.path(), MessageLine::poster(this)); });
    row->addWidget(m_reveal);
}

int DevEntryRow::rowHeight()
{
    // The height is measured once on a sample row with a title, a subtitle and a badge, so both
    // text lines and the pill count. Every later call returns the same number.
    static const int height = [] {
        DevEntryRow sample(true);
        DevEntry entry;
        entry.title = entry.subtitle = QStringLiteral("node_modules");
        entry.badge = QStringLiteral("Most recent");
        sample.setEntry(entry);
        return sample.sizeHint().height();
    }();
    return height;
}

// Shown again on every tick of any entry: only what changed is set, so that
// nothing is laid out again for nothing.
void DevEntryRow::setEntry(const DevEntry& entry)
{
    // Skipping equal texts avoids setText calls and the layout passes they would cause.
    const auto show = [](TextLabel* label, const QString& text) {
        if (label->text() != text)
            label->setText(text);
    };
    m_entry = entry;
    // The reason becomes the whole row's tooltip, and an empty reason leaves no tooltip.
    setToolTip(entry.reason);
    m_check->setOn(entry.selected);
    if (m_symbol->symbol() != entry.icon)
        m_symbol->setSymbol(entry.icon);
    show(m_title, entry.title);
    m_badge->setVisible(entry.badge.has_value());
    if (m_badge->text() != entry.badge.value_or(QString()))
        m_badge->setText(entry.badge.value_or(QString()));
    m_badge->setColor(entry.badgeWarn ? Theme::orange() : rowAccent());
    show(m_subtitle, entry.subtitle);
    // Project rows always keep the date column; other rows hide it when the entry has no date.
    m_date->setVisible(m_projects || entry.lastChanged.has_value());
    show(m_date, relativeDate(entry.lastChanged));
    // A size of -1, which means not yet measured, is clamped to 0 and shown as zero bytes until it
    // is measured.
    show(m_size, formatBytes(std::max<qint64>(entry.size, 0)));
}

#include "moc_DevEntryRow.cpp"
