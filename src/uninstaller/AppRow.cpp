/*
 * A list row that is reused across applications. setApp overwrites the stored AppInfo and every
 * shown field each time, so nothing from a row's previous application remains on screen.
 */
#include "uninstaller/AppRow.h"

#include "platform/desktop/Symbols.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/FileIcon.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "util/Text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

AppRow::AppRow(const QColor& accent, QWidget* parent)
    : RowBackground(accent, false, parent)
    , m_icon(new FileIcon(QUrl(), 30))
    , m_name(TextLabel::oneLine({}, Symbols::textFont(13, QFont::Medium)))
    , m_opened(TextLabel::oneLine({}, Symbols::textFont(11), Theme::faintText()))
    , m_size(TextLabel::oneLine({}, Symbols::textFont(12), Theme::softText()))
{
    // With the Ignored width policy, long names and dates shrink instead of pushing the size label
    // out of the row.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_opened->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_name);
    texts->addWidget(m_opened);

    QHBoxLayout* row = Boxes::row(this, 10, {10, 6, 12, 6});
    row->addWidget(m_icon);
    // The stretch of 1 gives the text column all the spare width.
    row->addLayout(texts, 1);
    row->addWidget(m_size);
}

QString AppRow::openedText(const AppInfo& app)
{
    // When lastUsed is absent the text reads "Never opened".
    return app.lastUsed ? QStringLiteral("Opened ") + relativeDate(app.lastUsed) : QStringLiteral("Never opened");
}

QString AppRow::sizeText(const AppInfo& app)
{
    return app.size ? formatBytes(*app.size) : QStringLiteral("…");
}

void AppRow::setApp(const AppInfo& app, bool selected)
{
    m_app = app;
    setSelected(selected);
    // The image is set after the url: an AppImage's own icon, or a null image for a bundle, which
    // is then shown by its file icon.
    m_icon->setUrl(QUrl::fromLocalFile(app.url));
    m_icon->setImage(app.icon);
    m_name->setText(app.name);
    m_opened->setText(openedText(app));
    m_size->setText(sizeText(app));
}

#include "moc_AppRow.cpp"
