/*
 * Builds one browser's card from a copy of its report: a header with icon, title, profiles and
 * sizes, a warning band while the browser runs, a Full Disk Access banner when the report needs it
 * and access is missing, and one row per category when expanded. The card changes nothing itself:
 * its check boxes, fold chevron and Quit button only emit toggleRequested, expandRequested and
 * quitRequested, and since the layout is fixed at construction, any change needs a new card.
 */
#include "privacy/PrivBrowserCard.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/PlatformWords.h"
#include "platform/desktop/Symbols.h"
#include "privacy/PrivacyParts.h"
#include "ui/containers/Divider.h"
#include "ui/containers/Panel.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/IconButton.h"
#include "ui/paint/AccessibleKit.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/Dimming.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/Pill.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/FDABanner.h"
#include "ui/stage/MessageLine.h"
#include "util/Text.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// For two profiles "Default" and "Work" this gives "2 profile(s): Default, Work".
QString profileLine(const PrivBrowserReport& report)
{
    if (report.profiles.isEmpty())
        return QStringLiteral("No profiles found");
    return QStringLiteral("%1 profile(s): ").arg(report.profiles.size()) + report.profiles.join(QStringLiteral(", "));
}

// An installed browser shows its app's own icon; otherwise a globe symbol is boxed to the same 34
// by 34 size so titles line up across cards.
QWidget* browserIcon(const PrivBrowserReport& report)
{
    if (report.appPath)
        return new FileIcon(QUrl::fromLocalFile(*report.appPath), 34);
    auto* globe = new SymbolImage(QStringLiteral("globe"), 22, Theme::white());
    globe->setFixedSize(34, 34);
    return globe;
}

} // namespace

PrivBrowserCard::PrivBrowserCard(const PrivBrowserReport& report, bool running, bool hasFDA, QWidget* parent)
    : Card(0, nullptr, parent)
    , m_report(report)
    , m_running(running)
{
    // Each browser's card holds the same kinds of data: its check boxes read with
    // its name.
    AccessibleKit::setGroupName(this, report.browser.title());
    auto* content = new QWidget;
    QVBoxLayout* column = Boxes::column(content, 0);
    column->addWidget(header());
    // The warning comes before the banner and the rows; m_running also disables every check box
    // below it.
    if (running)
        column->addWidget(warning());
    // Shown only when the data folder could not be listed and Full Disk Access is still missing.
    if (report.needsFDA && !hasFDA) {
        auto* holder = new QWidget;
        Boxes::column(holder, 0, {14, 0, 14, 10})->addWidget(new FDABanner);
        column->addWidget(holder);
    }
    // A folded card shows only the header, warning and banner; no divider or rows are built.
    if (report.expanded) {
        column->addWidget(new Divider(Qt::Horizontal, Theme::white(0.08)));
        for (const PrivCategory& category : report.categories)
            column->addWidget(row(category));
    }
    setContent(content);
}

QWidget* PrivBrowserCard::header()
{
    auto* header = new QWidget;
    AccessibleKit::setItemName(header, m_report.browser.title());
    QHBoxLayout* row = Boxes::row(header, 12, {14, 14, 14, 14});
    row->addWidget(browserIcon(m_report));

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(TextLabel::oneLine(m_report.browser.title(), Symbols::textFont(14, QFont::DemiBold)));
    if (m_running)
        titleRow->addWidget(new Pill(QStringLiteral("Running"), Theme::yellow()));
    titleRow->addStretch(1);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addLayout(titleRow);
    texts->addWidget(TextLabel::oneLine(profileLine(m_report), Symbols::textFont(12), Theme::softText()));
    row->addLayout(texts, 1);

    auto* sizes = new QVBoxLayout;
    sizes->setSpacing(2);
    // The ticked categories' sum above the sum of all categories, both through formatBytes.
    TextLabel* selected = TextLabel::oneLine(formatBytes(m_report.selectedSize()), Symbols::textFont(14, QFont::DemiBold));
    selected->setAlignment(Qt::AlignRight);
    TextLabel* total = TextLabel::oneLine(QStringLiteral("of ") + formatBytes(m_report.total()), Symbols::textFont(11),
                                          Theme::faintText());
    total->setAlignment(Qt::AlignRight);
    sizes->addWidget(selected);
    sizes->addWidget(total);
    row->addLayout(sizes);

    // Turned by 180° while expanded: the chevron points up.
    auto* fold = new IconButton(m_report.expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"), {});
    fold->setFixedSize(24, 24);
    // The chevron only emits expandRequested; this card's rows are never added or removed after
    // construction.
    connect(fold, &IconButton::clicked, this, &PrivBrowserCard::expandRequested);
    row->addWidget(fold);
    return header;
}

QWidget* PrivBrowserCard::warning()
{
    const QString name = m_report.browser.title();
    auto* band = new Panel(Theme::withOpacity(Theme::yellow(), 0.10), 12);
    QHBoxLayout* row = Boxes::row(band, 10, {10, 10, 10, 10});
    row->addWidget(new SymbolImage(QStringLiteral("exclamationmark.triangle.fill"), 14, Theme::yellow()));
    row->addWidget(TextLabel::wrapped(name + QStringLiteral(" is open. Quit it before clearing \u2014 its data won't be "
                                                            "touched while it runs."),
                                      Symbols::textFont(12), Theme::softText()),
                   1);
    auto* quit = new GlassButton(QStringLiteral("Quit ") + name, QStringLiteral("power"));
    // Emits quitRequested only; the card neither quits the browser nor hides this band.
    connect(quit, &GlassButton::clicked, this, &PrivBrowserCard::quitRequested);
    row->addWidget(quit);
    auto* holder = new QWidget;
    // Same side and bottom margins as the Full Disk Access banner's holder, so the two bands line
    // up.
    Boxes::column(holder, 0, {14, 0, 14, 10})->addWidget(band);
    return holder;
}

QWidget* PrivBrowserCard::row(const PrivCategory& category)
{
    // An empty category can't be ticked, is dimmed, and shows "Nothing stored" and a dash instead
    // of its note and size.
    const bool empty = category.files.isEmpty();
    const PrivDataKind kind = category.kind;
    auto* rowWidget = new QWidget;
    QHBoxLayout* row = Boxes::row(rowWidget, 12, {16, 7, 16, 7});

    // Shown unticked when empty even if the model marks it selected, so the box matches the dimmed
    // row.
    auto* check = new CheckBox(category.selected && !empty);
    // Also disabled while the browser runs, matching the warning that its data won't be touched.
    check->setEnabled(!empty && !m_running);
    // The box's own state is not passed on; only the kind, captured by value, is emitted.
    connect(check, &CheckBox::clicked, this, [this, kind] { emit toggleRequested(kind); });
    row->addWidget(check, 0, Qt::AlignTop);
    auto* symbol = new SymbolImage(kind.icon(), 14, PrivacyParts::tint());
    symbol->setFixedWidth(20);
    row->addWidget(symbol, 0, Qt::AlignTop);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(TextLabel::oneLine(kind.title(), Symbols::textFont(13, QFont::Medium)));
    if (kind == PrivDataKind::cookies)
        titleRow->addWidget(new Pill(QStringLiteral("Signs you out"), Theme::orange()));
    // Firefox's history file also holds bookmarks, so its history row gets a red pill whose text
    // depends on whether a backup exists.
    if (kind == PrivDataKind::history && m_report.browser == PrivBrowser::firefox)
        titleRow->addWidget(new Pill(category.bookmarksUnbacked ? QStringLiteral("Bookmarks will be lost")
                                                                : QStringLiteral("Includes bookmarks"),
                                     Theme::red()));
    titleRow->addStretch(1);
    // Cache and empty rows get faint notes; the other kinds' notes describe a loss and are tinted
    // orange.
    const QColor noteColor = empty || kind == PrivDataKind::cache ? Theme::faintText()
                                                                  : Theme::withOpacity(Theme::orange(), 0.9);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addLayout(titleRow);
    texts->addWidget(TextLabel::wrapped(empty ? QStringLiteral("Nothing stored") : category.note(m_report.browser),
                                        Symbols::textFont(11), noteColor));
    row->addLayout(texts, 1);

    TextLabel* size = TextLabel::oneLine(empty ? QStringLiteral("\u2014") : formatBytes(category.size()),
                                         Symbols::textFont(12), Theme::softText());
    size->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(size, 0, Qt::AlignTop);
    if (!empty) {
        QStringList paths;
        for (const PrivFile& file : category.files)
            paths.append(file.path);
        auto* reveal = new IconButton(QStringLiteral("magnifyingglass"),
                                      PlatformWords::showFilesInFolder(QFileInfo(paths.first()).fileName()));
        // paths is copied into the lambda, so the button reveals the files listed when the card
        // was built.
        connect(reveal, &IconButton::clicked, this, [this, paths] { Desktop::reveal(paths, MessageLine::poster(this)); });
        row->addWidget(reveal, 0, Qt::AlignTop);
    }
    if (empty)
        Dimming::set(rowWidget, true);
    return rowWidget;
}

#include "moc_PrivBrowserCard.cpp"
