#pragma once

#include "platform/desktop/Symbols.h"
#include "ui/controls/ActionCircle.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <QWidget>

#include <algorithm>

// A window as a screen reader meets it, offscreen: the nodes Qt's accessibility
// layer gives it and, to hold them against, the texts the window draws.
namespace ScreenReader {

struct Node
{
    QAccessible::Role role;
    QString name;
    QString description;
    QString value;
    QRect rect; // global
    QAccessible::State state;
    QObject* object; // none for a node without a widget
    bool strayed; // its parent is not the node that lists it, and a reader going up is lost
};

// The nodes reached from `root`, depth first, leaving out what is invisible.
inline void read(QAccessibleInterface* node, QList<Node>& nodes, QAccessibleInterface* lister = nullptr, int depth = 0)
{
    if (!node || !node->isValid() || node->state().invisible || depth > 64)
        return;
    nodes.append({node->role(), node->text(QAccessible::Name), node->text(QAccessible::Description),
                  node->text(QAccessible::Value), node->rect(), node->state(), node->object(),
                  lister && (node->parent() != lister || lister->indexOfChild(node) < 0)});
    for (int i = 0; i < node->childCount(); ++i)
        read(node->child(i), nodes, node, depth + 1);
}

inline QList<Node> read(QWidget* window)
{
    QList<Node> nodes;
    read(QAccessible::queryAccessibleInterface(window), nodes);
    return nodes;
}

inline const Node* nodeOf(const QList<Node>& nodes, const QObject* object)
{
    for (const Node& node : nodes) {
        if (node.object == object)
            return &node;
    }
    return nullptr;
}

// A text drawn and where its line starts, in global coordinates.
struct Drawn
{
    QString text;
    QPoint at;
};

// A paint device that keeps the texts drawn on it and draws nothing.
class TextRecorder : public QPaintDevice
{
public:
    explicit TextRecorder(QWidget* window)
        : m_window(window)
        , m_engine(this)
    {
    }

    QPaintEngine* paintEngine() const override { return const_cast<Engine*>(&m_engine); }
    QList<Drawn> texts;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_window->width();
        case PdmHeight: return m_window->height();
        case PdmWidthMM: return m_window->widthMM();
        case PdmHeightMM: return m_window->heightMM();
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX: return m_window->logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY: return m_window->logicalDpiY();
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(TextRecorder* device)
            : QPaintEngine(AllFeatures)
            , m_device(device)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            // Symbols are pictures, drawn as glyphs of the icon font.
            if (item.font().family() == Symbols::iconFont(12).family())
                return;
            const QPoint local = painter()->deviceTransform().map(at).toPoint();
            m_device->texts.append({item.text(), m_device->m_window->mapToGlobal(local)});
        }
        Type type() const override { return User; }

    private:
        TextRecorder* m_device;
    };

    QWidget* m_window;
    Engine m_engine;
};

// The texts `window` draws where it can be seen. The round action button draws
// its title and subtitle into a picture of its face, kept until they change:
// those are taken from the button.
inline QList<Drawn> drawnTexts(QWidget* window)
{
    TextRecorder recorder(window);
    window->render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
    for (const ActionCircle* circle : window->findChildren<ActionCircle*>()) {
        if (!circle->isVisible() || circle->window() != window)
            continue;
        const QPoint centre = circle->mapToGlobal(circle->rect().center());
        recorder.texts.append({circle->title(), centre});
        if (circle->subtitle())
            recorder.texts.append({*circle->subtitle(), centre});
    }
    return recorder.texts;
}

// Whether a text drawn reads as part of `text`: what a label shows of its text,
// a line of it, a run of one colour, or the text cut with an ellipsis.
inline bool showsPartOf(const QString& drawn, const QString& text)
{
    const QString whole = QString(text).replace(QChar::LineSeparator, u' ').simplified();
    for (const QString& part : QString(drawn).replace(QChar::LineSeparator, u' ').split(u'…')) {
        if (!whole.contains(part.simplified()))
            return false;
    }
    return true;
}

// The texts drawn in `window` that no node within a few points of them reads,
// by its name or its value.
inline QList<Drawn> unreadTexts(QWidget* window)
{
    const QList<Node> nodes = read(window);
    QList<Drawn> unread;
    for (const Drawn& drawn : drawnTexts(window)) {
        if (drawn.text.simplified().isEmpty())
            continue;
        const QRect spot(drawn.at - QPoint(4, 4), QSize(9, 9));
        const bool read = std::any_of(nodes.begin(), nodes.end(), [&](const Node& node) {
            return node.rect.intersects(spot)
                && (showsPartOf(drawn.text, node.name) || showsPartOf(drawn.text, node.value));
        });
        if (!read)
            unread.append(drawn);
    }
    return unread;
}

} // namespace ScreenReader
