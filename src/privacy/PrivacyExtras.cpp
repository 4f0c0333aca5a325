/*
 * Builds the Privacy screen's extras tab, a column of three cards for the clipboard, shell history
 * files and the thumbnail cache. Each card is a head row (icon tile, title over text, one button)
 * placed in a Card. The buttons act on the PrivacyModel. The clipboard and thumbnail buttons first
 * ask through a ConfirmDialog parented to host. The cards read the model's shell history list and
 * cache size when they are built, not afterwards.
 */
#include "privacy/ClipboardSummary.h"
#include "platform/desktop/PlatformWords.h"
#include "privacy/PrivacyListRow.h"
#include "privacy/PrivacyModel.h"
#include "privacy/PrivacyParts.h"
#include "privacy/PrivacyTabs.h"
#include "privacy/ThumbnailCache.h"
#include "ui/paint/Boxes.h"
#include "ui/containers/Card.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/containers/Divider.h"
#include "ui/controls/GlassButton.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "util/Text.h"
#include "platform/desktop/Symbols.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace PrivacyTabs {

namespace {

// A card's head: icon tile, title over text, and the card's button.
QWidget* headRow(const QString& symbol, const QString& title, const QString& text, GlassButton* button,
                 const QMargins& margins)
{
    // The head is created without a parent, so it gets an owner only once the caller places it in
    // a Card or a layout.
    auto* head = new QWidget;
    QHBoxLayout* row = Boxes::row(head, 12, margins);
    row->addWidget(PrivacyParts::permIcon(symbol));
    // Stretch 1 gives the title column all spare width, which keeps the icon tile and the button
    // at their own sizes at the two ends.
    row->addWidget(PrivacyParts::titled(title, text), 1);
    row->addWidget(button);
    return head;
}

QWidget* clipboardCard(PrivacyModel& model, QWidget* host)
{
    auto* clear = new GlassButton(QStringLiteral("Clear Clipboard"), QStringLiteral("xmark"));
    // The connection's context is host, so it goes when host is destroyed; the lambda holds model
    // by reference, so the model must outlive it.
    QObject::connect(clear, &GlassButton::clicked, host, [&model, host] {
        // The description is taken once, when the button is pressed.
        const QString described = ClipboardSummary::of(*QGuiApplication::clipboard());
        // The clipboard is cleared only in the confirm callback, and it is read again at that
        // moment, so the text cleared is whatever the clipboard holds after confirmation.
        ConfirmDialog::ask(host, QStringLiteral("Clear the clipboard?"),
                           described + QStringLiteral("\n\nWhatever you copied last will no longer be available to "
                                                      "paste. This can't be undone."),
                           QStringLiteral("Clear Clipboard"), [&model] {
                               ClipboardSummary::clear(*QGuiApplication::clipboard());
                               // The result is reported through the model's message, which always
                               // notifies even when the text is unchanged.
                               model.setMessage(QStringLiteral("Clipboard cleared."));
                           });
    });
    // The head's margins are empty here, while the shell history card instead gives its head 14 on
    // every side and its Card 0.
    return new Card(14, headRow(QStringLiteral("doc.on.clipboard"), QStringLiteral("Clipboard"),
                                QStringLiteral("Copied passwords and text stay on the clipboard until something else "
                                               "replaces them."),
                                clear, {}));
}

QWidget* shellHistoryCard(PrivacyModel& model)
{
    auto* review = new GlassButton(QStringLiteral("Review & Remove"), QStringLiteral("trash"));
    // The click removes nothing by itself: clearShellHistory sends a plan of the ticked files to
    // the review step, or only sets a prompt message when none are ticked.
    QObject::connect(review, &GlassButton::clicked, &model, [&model] { model.clearShellHistory(); });
    auto* content = new QWidget;
    // Spacing 0 keeps the head, the divider and the file rows flush against each other.
    QVBoxLayout* column = Boxes::column(content, 0);
    column->addWidget(headRow(QStringLiteral("terminal"), QStringLiteral("Shell history"),
                              QStringLiteral("Every command typed in Terminal, which can include tokens or passwords "
                                             "passed as arguments."),
                              review, {14, 14, 14, 14}));
    // With no files, a note takes the place of the divider and the rows; its margins of 16 at the
    // sides and 12 below set it in from the card's edges.
    if (model.shellHistory().isEmpty()) {
        TextLabel* none = PrivacyParts::note(QStringLiteral("No shell history files found."), 12);
        none->setContentsMargins(16, 0, 16, 12);
        column->addWidget(none);
    } else {
        column->addWidget(new Divider(Qt::Horizontal, Theme::white(0.08)));
        for (const PrivListFile& file : model.shellHistory()) {
            auto* row = new PrivacyListRow(file);
            // The id is copied by value because file refers into the model's list, which a new
            // scan or a removal replaces; the toggle then finds the file by id, not by row
            // position.
            const QUuid id = file.id;
            QObject::connect(row, &PrivacyListRow::toggleRequested, &model, [&model, id] { model.toggleShellHistory(id); });
            column->addWidget(row);
        }
    }
    return new Card(0, content);
}

QWidget* thumbnailCard(PrivacyModel& model, QWidget* host)
{
    auto* reset = new GlassButton(QStringLiteral("Reset Cache"), QStringLiteral("arrow.counterclockwise"));
    // resetQuickLook resets the cache off the main thread, shows its message, then measures the
    // cache again and stores the new quickLookSize.
    QObject::connect(reset, &GlassButton::clicked, host, [&model, host] {
        ConfirmDialog::ask(host, PlatformWords::resetThumbnailCache(), ThumbnailCache::confirmation(),
                           QStringLiteral("Reset Cache"), [&model] { model.resetQuickLook(); });
    });
    QString text = QStringLiteral("Previews of files you've looked at \u2014 including ones you've since deleted. ");
    // A size of zero adds nothing, so the text then ends with the first sentence and its trailing
    // space.
    if (model.quickLookSize() >= 1)
        text += formatBytes(model.quickLookSize()) + QStringLiteral(" stored.");
    return new Card(14, headRow(QStringLiteral("photo.on.rectangle"), PlatformWords::thumbnailCache(), text,
                                reset, {}));
}

} // namespace

// The cards stack top to bottom, 12 apart, in a tab widget that is returned without a parent.
QWidget* extras(PrivacyModel& model, QWidget* host)
{
    auto* tab = new QWidget;
    QVBoxLayout* column = Boxes::column(tab, 12);
    column->addWidget(clipboardCard(model, host));
    column->addWidget(shellHistoryCard(model));
    column->addWidget(thumbnailCard(model, host));
    return tab;
}

} // namespace PrivacyTabs
