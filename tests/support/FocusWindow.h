#pragma once

#include "ui/paint/FocusRing.h"

#include "support/Render.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// An active window holding kit pieces in a column, tinted like a module screen,
// so that keyboard focus can land on them and their rings can be rendered.
class FocusWindow
{
public:
    explicit FocusWindow(const QColor& tint)
        : m_column(new QVBoxLayout(&m_window))
    {
        FocusRing::setTint(&m_window, tint);
        m_column->setContentsMargins(20, 20, 20, 20);
    }

    template<class Piece>
    Piece* add(Piece* piece)
    {
        m_column->addWidget(piece, 0, Qt::AlignLeft);
        return piece;
    }

    void open()
    {
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        activated = QTest::qWaitForWindowActive(&m_window);
    }

    QImage render() { return Render::onBlack(m_window); }
    QWidget& window() { return m_window; }
    bool activated = false;

private:
    QWidget m_window;
    QVBoxLayout* m_column;
};
