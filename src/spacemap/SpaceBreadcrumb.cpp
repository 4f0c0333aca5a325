/*
 * Shows a path as a sideways-scrolling row of text buttons with chevrons between them; each button
 * emits jumpRequested with its index in the path. setPath rebuilds the whole row only when the
 * path differs, then scrolls to the end.
 */
#include "spacemap/SpaceBreadcrumb.h"

#include "platform/desktop/Symbols.h"
#include "ui/containers/ScrollArea.h"
#include "ui/controls/TextButton.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/SymbolImage.h"
#include "ui/paint/Theme.h"
#include "util/Text.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QScrollBar>

SpaceBreadcrumb::SpaceBreadcrumb(QWidget* parent)
    : QWidget(parent)
{
    auto* content = new QWidget;
    m_row = Boxes::row(content, 4);
    m_scroll = new ScrollPane;
    ScrollArea::setUp(m_scroll, ScrollArea::Bar::hidden);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(content);
    content->setAutoFillBackground(false);
    Boxes::row(this, 0)->addWidget(m_scroll);
    // Uses the height of a one-character button in the emphasised font, so the bar keeps one
    // height whatever its path, even an empty one.
    setFixedHeight(TextButton(QStringLiteral("~"), Symbols::textFont(12, QFont::DemiBold), Theme::white())
                       .sizeHint()
                       .height());
}

QString SpaceBreadcrumb::labelFor(const QStringList& path, qsizetype index)
{
    // The root reads as its prettified path and each deeper element as its last component, so
    // "/tmp/a/Music" reads "Music".
    if (index == 0)
        return prettyPath(path.value(0));
    return QFileInfo(path.value(index)).fileName();
}

void SpaceBreadcrumb::setPath(const QStringList& path)
{
    // An equal path returns early, keeping the existing buttons and the scroll position.
    if (path == m_path)
        return;
    m_path = path;
    Boxes::clear(m_row);
    m_buttons.clear();
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (i > 0)
            m_row->addWidget(new SymbolImage(QStringLiteral("chevron.right"), 9, Theme::faintText()), 0,
                             Qt::AlignVCenter);
        const bool isCurrent = i == path.size() - 1;
        auto* button = new TextButton(labelFor(path, i),
                                      Symbols::textFont(12, isCurrent ? QFont::DemiBold : QFont::Normal),
                                      isCurrent ? Theme::white() : Theme::softText());
        connect(button, &TextButton::clicked, this, [this, i] { emit jumpRequested(i); });
        m_row->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons.append(button);
    }
    m_row->addStretch(1);
    // The current folder stays in sight.
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    // Queued so it runs after the layout has taken the new buttons and the bar's maximum covers
    // their width.
    QMetaObject::invokeMethod(bar, [bar] { bar->setValue(bar->maximum()); }, Qt::QueuedConnection);
}

#include "moc_SpaceBreadcrumb.cpp"
