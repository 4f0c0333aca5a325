#pragma once

#include <QList>
#include <QWidget>

class EmptyState;
class PhotoGroupCard;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class SimilarPhotosModel;

// The groups tab: a card per group (built a screenful at a time as the list
// scrolls), or a line saying why there is none.
class SimilarList : public QWidget
{
    Q_OBJECT

public:
    static constexpr int batch = 20;

    explicit SimilarList(SimilarPhotosModel& model, QWidget* parent = nullptr);

    QList<PhotoGroupCard*> cards() const { return m_cards; }
    EmptyState* emptyState() const { return m_empty; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    void showGroups();
    void showEmptyText();
    void addCards(qsizetype upTo);
    void addCardsNearTheEnd();

    SimilarPhotosModel& m_model;
    QStackedLayout* m_stack;
    EmptyState* m_empty;
    QScrollArea* m_scroll;
    QVBoxLayout* m_cardColumn = nullptr;
    QList<PhotoGroupCard*> m_cards;
};
