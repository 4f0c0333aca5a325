/*
 * Builds the Tools card from two rows of one shape. Each row is an icon tile, a title over a
 * wrapped description, and a button. The Start button is connected straight to the cleaner's
 * start, so the card holds no reference to the cleaner. The Open button is disabled and dimmed
 * from construction, and its text comes from reportUnavailable. Both buttons are made in the
 * initialiser list, so the accessors return them before the rows exist.
 */
#include "hardware/ToolsCard.h"

#include "hardware/HardwareTexts.h"
#include "hardware/ScreenCleaner.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/Dimming.h"
#include "ui/paint/SymbolTile.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/Module.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

QString ToolsCard::reportUnavailable()
{
    return PlatformWords::noSystemReport();
}

ToolsCard::ToolsCard(ScreenCleaner& cleaner, QWidget* parent)
    : HardwareCard(QStringLiteral("Tools"), QStringLiteral("wrench.and.screwdriver.fill"), HardwareTexts::amber(), 12,
                   parent)
    , m_cleaning(new GlassButton(QStringLiteral("Start")))
    , m_report(new GlassButton(QStringLiteral("Open")))
{
    connect(m_cleaning, &GlassButton::clicked, &cleaner, &ScreenCleaner::start);
    addRow(toolRow(QStringLiteral("sparkles.rectangle.stack"), QStringLiteral("Screen cleaning mode"),
                   PlatformWords::screenCleaningText(),
                   m_cleaning));
    // Disabling stops clicks and Dimming shows that state; the two are set together.
    m_report->setEnabled(false);
    Dimming::set(m_report, true);
    addRow(toolRow(QStringLiteral("info.circle"), QStringLiteral("System Information"), reportUnavailable(), m_report));
}

QWidget* ToolsCard::toolRow(const QString& icon, const QString& title, const QString& description, GlassButton* button)
{
    const QColor tint = Module(Module::hardware).tint();
    auto* line = new QWidget;
    QHBoxLayout* layout = Boxes::row(line, 10);
    // The tile tint is the hardware module's colour at a quarter of its opacity, so both rows
    // match whatever colour the card itself uses.
    layout->addWidget(new SymbolTile(icon, 28, {7, 13, Theme::withOpacity(tint, 0.25), Qt::white}), 0, Qt::AlignTop);
    auto* text = new QWidget;
    QVBoxLayout* lines = Boxes::column(text, 2);
    lines->addWidget(TextLabel::oneLine(title, Symbols::textFont(13, QFont::Medium)));
    lines->addWidget(TextLabel::wrapped(description, Symbols::textFont(11), Theme::softText()));
    // Only the text column stretches. Top alignment keeps the icon and button level with the title
    // when a long description wraps.
    layout->addWidget(text, 1, Qt::AlignTop);
    layout->addWidget(button, 0, Qt::AlignTop);
    return line;
}

#include "moc_ToolsCard.cpp"
