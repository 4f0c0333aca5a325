#pragma once

#include "removal/PlanItem.h"

#include <QScrollArea>

#include <optional>

class FileIcon;
class Pools;
class FittedImage;
class GlassButton;
class PreviewModel;
class QVBoxLayout;
class TextLabel;

// The review sheet's preview pane: one item's picture (an image's thumbnail or
// the file icon), name, size, modification date, folder, the reason it is
// listed, for a folder the biggest things inside it, and buttons to show it in
// the file manager or open it. With no item it shows a placeholder.
class ItemPreview : public QScrollArea
{
    Q_OBJECT

public:
    explicit ItemPreview(Pools& pools, QWidget* parent = nullptr);

    void setItem(const std::optional<PlanItem>& item);
    PreviewModel* model() const { return m_model; }

    bool isShowingPlaceholder() const;
    FittedImage* thumbnail() const { return m_thumbnail; }
    FileIcon* icon() const { return m_icon; }
    TextLabel* nameLabel() const { return m_name; }
    TextLabel* sizeValue() const { return m_size; }
    TextLabel* modifiedValue() const { return m_modified; }
    TextLabel* locationValue() const { return m_location; }
    TextLabel* reasonLabel() const { return m_reason; }
    // Name and size text of each "BIGGEST THINGS INSIDE" row.
    QList<std::pair<QString, QString>> biggestRows() const;
    GlassButton* revealButton() const { return m_reveal; }
    GlassButton* openButton() const { return m_open; }

    static constexpr int paneWidth = 300;

private:
    QWidget* buildColumn();
    QWidget* buildFacts();
    QWidget* buildReason();
    QWidget* buildBiggest();
    QWidget* buildButtons();
    void showItem();
    void showLoaded();

    PreviewModel* m_model;
    QWidget* m_placeholder;
    QWidget* m_column = nullptr;
    FittedImage* m_thumbnail = nullptr;
    FileIcon* m_icon = nullptr;
    TextLabel* m_name = nullptr;
    TextLabel* m_size = nullptr;
    TextLabel* m_modified = nullptr;
    TextLabel* m_location = nullptr;
    TextLabel* m_reason = nullptr;
    QWidget* m_biggest = nullptr;
    QVBoxLayout* m_biggestRows = nullptr;
    GlassButton* m_reveal = nullptr;
    GlassButton* m_open = nullptr;
};
