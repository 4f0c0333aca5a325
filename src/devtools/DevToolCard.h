#pragma once

#include "devtools/DevToolStatus.h"
#include "ui/containers/Card.h"

#include <optional>

class QVBoxLayout;
class TextLabel;

// The frame of a developer tool card: the tool's symbol on a tinted tile, its
// title and detail, an optional figure at the right, then the card's content.
class DevToolCard : public Card
{
    Q_OBJECT

public:
    DevToolCard(const QString& icon, const QString& title, const QString& detail,
                const std::optional<QString>& trailing, QWidget* parent = nullptr);

    // Appends a view under the header (the card takes ownership).
    void add(QWidget* view);
    void add(QLayout* layout);
    // The status line of the tool; true when the rest of the content may follow.
    bool addStatus(const DevToolStatus& status);

    TextLabel* trailingLabel() const { return m_trailing; }

private:
    QVBoxLayout* m_column;
    TextLabel* m_trailing = nullptr;
};
