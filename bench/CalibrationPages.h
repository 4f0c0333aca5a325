#pragma once

#include <QImage>
#include <QList>
#include <QString>

// The document pages of tests/data/documents, drawn anew: letters, dense pages of
// justified text, forms with ruled rows of numbers and narrow till receipts, three
// of each from different texts, in Inter (load the fonts first). The same seed
// gives the same page.
namespace CalibrationPages {

struct Page
{
    QString name;
    QImage image;
};

QList<Page> all();

} // namespace CalibrationPages
