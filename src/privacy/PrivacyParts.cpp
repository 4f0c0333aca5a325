/*
 * Builds small pieces shared by the privacy tabs: the module's tint, a centred empty-state text, a
 * symbol tile, faint notes and a title over softer text. Each call returns a new widget with no
 * parent.
 */
#include "privacy/PrivacyParts.h"

#include "platform/desktop/Symbols.h"
#include "ui/paint/Boxes.h"
#include "ui/paint/SymbolTile.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"
#include "ui/stage/Module.h"

#include <QVBoxLayout>

namespace PrivacyParts {

QColor tint()
{
    // The tint is taken from the privacy module on every call, so the tiles follow it.
    return Module(Module::privacy).tint();
}

QWidget* emptyText(const QString& text)
{
    TextLabel* label = TextLabel::wrapped(text, Symbols::textFont(13), Theme::softText());
    label->setAlignment(Qt::AlignHCenter);
    label->setContentsMargins(30, 30, 30, 30);
    label->setObjectName(QStringLiteral("emptyText"));
    return label;
}

QWidget* permIcon(const QString& symbol)
{
    // The tile's background is the tint at 25% opacity, behind a white symbol, 34 wide.
    return new SymbolTile(symbol, 34, {9, 15, Theme::withOpacity(tint(), 0.25), Theme::white()});
}

TextLabel* note(const QString& text, int size)
{
    return TextLabel::wrapped(text, Symbols::textFont(size), Theme::faintText());
}

QWidget* titled(const QString& title, const QString& text, int textSize)
{
    auto* column = new QWidget;
    // A spacing of 2 keeps the title close above its wrapped text.
    QVBoxLayout* box = Boxes::column(column, 2);
    box->addWidget(TextLabel::oneLine(title, Symbols::textFont(14, QFont::DemiBold)));
    box->addWidget(TextLabel::wrapped(text, Symbols::textFont(textSize), Theme::softText()));
    return column;
}

} // namespace PrivacyParts
