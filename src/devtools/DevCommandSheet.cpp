/*
 * Builds the window-modal confirmation dialog for one clean-up command around a DevCommandRun it
 * owns. The header describes the command, a stacked list shows first the preview and then the
 * output, and the footer holds Cancel, the run button and Done. Every change of the run reaches
 * showState(), which derives all visibility, enabled states, default buttons and the list face
 * from the run's state, so the builders only create widgets once. Closing goes through reject() or
 * Done, and closed() carries whether the command ran.
 */
#include "devtools/DevCommandSheet.h"

#include "platform/desktop/Symbols.h"
#include "ui/charts/Spinner.h"
#include "ui/containers/Divider.h"
#include "ui/containers/Panel.h"
#include "ui/controls/PushButton.h"
#include "ui/lists/LazyRowList.h"
#include "ui/lists/LogView.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/SymbolTile.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/Module.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const QColor kBackground(21, 23, 43);
constexpr int kPreviewRowHeight = 30;

QColor warningColor(bool danger)
{
    return danger ? Theme::red() : Theme::orange();
}

// The text in at most two lines of `width`, cut in the middle when longer.
QString twoLines(const QString& text, const QFont& font, int width)
{
    // Two lines' worth of text is approximated as twice the row width less a margin: a 300 pixel
    // row elides at 576 pixels, and the limit never falls below 40.
    return QFontMetricsF(font).elidedText(text, Qt::ElideMiddle, qMax(40, 2 * width - 24));
}

QLabel* selectableLine(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(Symbols::monoFont(11));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::faintText());
    label->setPalette(palette);
    return label;
}

} // namespace

DevCommandSheet::DevCommandSheet(Pools& pools, DevCommand command, DevCommandRun::Runner runner, QWidget* parent)
    : QDialog(parent)
    , m_run(new DevCommandRun(pools, std::move(command), std::move(runner), this))
{
    setWindowTitle(m_run->command().title);
    setWindowModality(Qt::WindowModal);
    setFixedSize(680, 540);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    QVBoxLayout* column = Boxes::column(this, 0);
    column->addWidget(makeHeader());
    column->addWidget(new Divider(Qt::Horizontal, Theme::white(0.08)));
    m_listTitle = TextLabel::oneLine({}, Symbols::textFont(10, QFont::DemiBold));
    auto* titleRow = new QWidget;
    Boxes::row(titleRow, 0, {18, 12, 18, 6})->addWidget(m_listTitle);
    column->addWidget(titleRow);
    column->addWidget(makeList(), 1);
    column->addWidget(new Divider(Qt::Horizontal, Theme::white(0.08)));
    column->addWidget(makeFooter());

    // showState() is called once directly because changed() has not fired yet; this call sets the
    // first list title and the first button states.
    connect(m_run, &DevCommandRun::changed, this, &DevCommandSheet::showState);
    showState();
}

QWidget* DevCommandSheet::makeHeader()
{
    const DevCommand& command = m_run->command();
    auto* header = new QWidget;
    QHBoxLayout* row = Boxes::row(header, 14, {18, 18, 18, 18});
    const QColor tone = warningColor(command.danger);
    const QString symbol = command.danger ? QStringLiteral("exclamationmark.octagon.fill")
                                          : QStringLiteral("eye.trianglebadge.exclamationmark");
    row->addWidget(new SymbolTile(symbol, 44, {11, 22, Theme::withOpacity(tone, 0.18), tone}), 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    texts->addWidget(TextLabel::wrapped(command.title, Symbols::textFont(18, QFont::Bold)));
    texts->addWidget(TextLabel::wrapped(command.message, Symbols::textFont(12), Theme::softText()));
    texts->addWidget(TextLabel::wrapped(command.summary, Symbols::textFont(12, QFont::DemiBold),
                                        command.danger ? Theme::red() : Theme::white()));
    texts->addWidget(selectableLine(QStringLiteral("$ ") + command.commandLine()));
    row->addLayout(texts, 1);
    return header;
}

QWidget* DevCommandSheet::makeList()
{
    auto* panel = new Panel(Theme::black(0.2), 0);
    m_lists = new QStackedLayout(panel);

    const QStringList& preview = m_run->command().preview;
    const QFont font = Symbols::monoFont(11);
    m_preview = new LazyRowList(
        QStringLiteral("Preview"), kPreviewRowHeight, 2,
        [font] { return TextLabel::wrapped({}, font, Theme::softText(), 2); },
        [this, font](QWidget* row, int index) {
            auto* label = static_cast<TextLabel*>(row);
            // Indices at or past the cap can only be the single "+ N more" row, which uses the
            // text font and faint colour and is not elided.
            const bool more = index >= maxPreviewLines;
            label->setFont(more ? Symbols::textFont(11) : font);
            label->setColor(more ? Theme::faintText() : Theme::softText());
            // Elision uses the row's current width, so the cut depends on the width at the moment
            // the row is filled.
            label->setText(more ? previewLine(index) : twoLines(previewLine(index), font, row->width()));
        });
    m_preview->setPadding({18, 8, 18, 8});
    // The count is capped with one summary row added: 1500 preview lines give 1000 rows plus "+
    // 500 more", 1001 in all, while 12 lines give 12 rows.
    const qsizetype shown = qMin<qsizetype>(preview.size(), maxPreviewLines);
    m_preview->setCount(int(shown + (preview.size() > maxPreviewLines ? 1 : 0)));
    m_lists->addWidget(m_preview);

    m_output = new LogView(100);
    // Both height limits are reset so the output view can fill the stacked panel the same way the
    // preview does.
    m_output->setMinimumHeight(0);
    m_output->setMaximumHeight(QWIDGETSIZE_MAX);
    m_lists->addWidget(m_output);
    return panel;
}

QString DevCommandSheet::previewLine(int index) const
{
    const QStringList& preview = m_run->command().preview;
    // value() returns an empty string for an index past the list, so a stray index yields a blank
    // row instead of a crash.
    if (index < maxPreviewLines)
        return preview.value(index);
    return QStringLiteral("+ %1 more").arg(preview.size() - maxPreviewLines);
}

QWidget* DevCommandSheet::makeFooter()
{
    const DevCommand& command = m_run->command();
    auto* footer = new QWidget;
    QHBoxLayout* row = Boxes::row(footer, 12, {16, 16, 16, 16});
    m_spinner = new Spinner;
    m_runningText = TextLabel::oneLine(QStringLiteral("Running… this can take a while."), Symbols::textFont(12),
                                       Theme::softText());
    row->addWidget(m_spinner);
    row->addWidget(m_runningText);
    row->addStretch(1);

    m_cancel = new PushButton(QStringLiteral("Cancel"));
    connect(m_cancel, &PushButton::clicked, this, &DevCommandSheet::reject);
    m_runButton = new PushButton(command.danger ? QStringLiteral("Delete for good") : QStringLiteral("Run cleanup"),
                                 command.danger ? Theme::red() : Module(Module::devtools).tint());
    m_runButton->setMinimumLabelWidth(120);
    // The connection uses m_run as its context and drops the returned future, because progress
    // reaches the dialog through changed().
    connect(m_runButton, &PushButton::clicked, m_run, [this] { m_run->run(); });
    m_done = new PushButton(QStringLiteral("Done"), Module(Module::devtools).tint());
    connect(m_done, &PushButton::clicked, this, [this] {
        // Done is the only way out once the command has run, since reject() refuses to close then.
        done(Accepted);
        emit closed(true);
    });
    row->addWidget(m_cancel);
    row->addWidget(m_runButton);
    row->addWidget(m_done);
    return footer;
}

void DevCommandSheet::showState()
{
    const bool running = m_run->running();
    const bool ran = m_run->result().has_value();
    m_spinner->setVisible(running);
    m_runningText->setVisible(running);
    // Before a run, Cancel and the run button show; while the command runs, Cancel is disabled and
    // canRun() disables the run button; after a result, only Done shows and it takes the default
    // and the focus.
    m_cancel->setVisible(!ran);
    m_cancel->setEnabled(!running);
    m_runButton->setVisible(!ran);
    m_runButton->setEnabled(m_run->canRun());
    m_runButton->setDefault(!ran);
    m_done->setVisible(ran);
    m_done->setDefault(ran);
    if (ran)
        m_done->setFocus();

    m_listTitle->setText(m_run->listTitle());
    m_listTitle->setColor(m_run->reportedProblem() ? Theme::orange() : Theme::faintText());
    // The list switches to the output only once a result exists, and nothing ever switches it back
    // to the preview.
    if (ran) {
        m_output->setText(m_run->outputText());
        m_lists->setCurrentWidget(m_output);
    }
}

void DevCommandSheet::reject()
{
    // Escape and the Cancel button both land here, and the dialog stays open while the command
    // runs or after it ran.
    if (m_run->running() || m_run->result())
        return;
    QDialog::reject();
    emit closed(false);
}

#include "moc_DevCommandSheet.cpp"
