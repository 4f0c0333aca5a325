/*
 * Stacks the finished screen in one column. One stretch sits above the icon, heading and detail,
 * and an equal one sits below them, so that group is centred in the height left over by the
 * button. The button itself keeps to the bottom, 36 pixels above the edge.
 */
#include "ui/stage/DoneView.h"

#include "platform/desktop/Symbols.h"
#include "ui/controls/ActionCircle.h"
#include "ui/paint/HeroIcon.h"
#include "ui/paint/TextLabel.h"
#include "ui/paint/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DoneView::DoneView(Module module, const QString& title, const QString& detail, const QString& buttonTitle,
                   QWidget* parent)
    : QWidget(parent)
    , m_action(new ActionCircle(buttonTitle, std::nullopt, module.tint(), false, 100))
{
    auto* heading = new TextLabel(title, Symbols::textFont(32, QFont::Bold));
    heading->setAlignment(Qt::AlignHCenter);
    auto* text = new TextLabel(detail, Symbols::textFont(14), Theme::softText());
    text->setAlignment(Qt::AlignHCenter);
    text->setMaximumWidth(480);
    connect(m_action, &ActionCircle::clicked, this, &DoneView::actionClicked);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 36);
    column->setSpacing(0);
    column->addStretch(1);
    column->addSpacing(22);
    column->addWidget(new HeroIcon(QStringLiteral("checkmark"), module.tint(), 160), 0, Qt::AlignHCenter);
    column->addSpacing(22);
    column->addWidget(heading);
    column->addSpacing(22);
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    // A factor of 100 against 1 on each side gives the label almost all the spare width, up to its
    // 480 cap. The two side stretches then split what is left, which keeps the capped detail
    // centred.
    centred->addWidget(text, 100);
    centred->addStretch(1);
    column->addLayout(centred);
    column->addSpacing(22);
    column->addStretch(1);
    column->addSpacing(22);
    column->addWidget(m_action, 0, Qt::AlignHCenter);
}

#include "moc_DoneView.cpp"
