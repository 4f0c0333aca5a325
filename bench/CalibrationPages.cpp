/*
 * Draws twelve made-up document pages into white images: three each of a letter, a dense page of
 * justified text, a form with a ruled table and a narrow till receipt. Every random choice comes
 * from a Writer seeded per page. A page therefore depends only on its seed and on the order in
 * which its drawing function asks the Writer for values, so moving or adding one call changes
 * every later value on that page. Each drawing function starts a blank image, switches fonts
 * through begin() and places text in fixed pixel rectangles. It uses flow() where paragraphs
 * follow one another down a box, and all() builds the pages in a fixed order with a separate seed
 * range per kind.
 */
#include "CalibrationPages.h"

#include "platform/desktop/Symbols.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QStringList>

namespace CalibrationPages {

namespace {

// Sizes in pixels; receipts are narrow and almost as tall as a page.
const QSize pageSize(620, 877);
const QSize receiptSize(300, 860);
// Inset on every side of the full pages, so their text width is 620 − 2 × 56 = 508 px.
constexpr int margin = 56;

// Vocabulary for the random sentences, split on single spaces into one word per entry.
const QStringList words = QStringLiteral(
    "the of and to in a is that for it as was with be by on not he this are or his from at which but have an they you "
    "were her all she there would their we him been has when who will more no if out so said what up its about into "
    "than them can only other new some could time these two may then do first any my now such like our over man me "
    "even most made after also did many before must through back years where much your way well down should because "
    "each just those people how too little state good very make world still own see men work long get here between "
    "both life being under never day same another know while last might us great old year off come since against go "
    "came right used take three house tenant landlord rent deposit payment invoice record dose clinic passport office "
    "receipt notice period agreement premises repairs account balance schedule signature witness date number amount "
    "order delivery service charge total subject terms conditions appointment renewal application fee copy letter")
                                .split(u' ');

const QStringList names = {QStringLiteral("Alice Marsh"),   QStringLiteral("Tomas Varga"),  QStringLiteral("Ines Duarte"),
                           QStringLiteral("Oliver Brandt"), QStringLiteral("Maya Lindqvist"), QStringLiteral("Ravi Menon")};
const QStringList streets = {QStringLiteral("12 Elm Road"), QStringLiteral("4 Harbour Lane"),
                             QStringLiteral("88 Station Street"), QStringLiteral("7 Mill Court")};
const QStringList towns = {QStringLiteral("Leeds LS6 2AB"), QStringLiteral("Bristol BS1 4QT"),
                           QStringLiteral("York YO1 7HH"), QStringLiteral("Bath BA1 1LT")};
const QStringList goods = {QStringLiteral("Milk 1L"),      QStringLiteral("Bread"),        QStringLiteral("Apples 1kg"),
                           QStringLiteral("Coffee beans"), QStringLiteral("Eggs x12"),     QStringLiteral("Butter"),
                           QStringLiteral("Tomatoes"),     QStringLiteral("Rice 2kg"),     QStringLiteral("Olive oil"),
                           QStringLiteral("Cheddar"),      QStringLiteral("Dish soap"),    QStringLiteral("Batteries AA"),
                           QStringLiteral("Yoghurt"),      QStringLiteral("Orange juice"), QStringLiteral("Pasta"),
                           QStringLiteral("Notebook A5")};
// One title per form page: all() gives form n the title at index n − 1, so n may only run to 3.
const QStringList titles = {QStringLiteral("INVOICE"), QStringLiteral("VACCINATION RECORD"),
                            QStringLiteral("PASSPORT APPLICATION RECEIPT")};

// Source of every random value on a page: one QRandomGenerator seeded once, so the same seed and
// the same sequence of calls give the same text.
class Writer
{
public:
    explicit Writer(quint32 seed) : m_random(seed) {}

    // Inclusive at both ends: QRandomGenerator::bounded(low, high) leaves out high, hence high +
    // 1, so between(6, 18) can yield both 6 and 18.
    int between(int low, int high) { return int(m_random.bounded(low, high + 1)); }
    // Uniform choice from a list that must not be empty; the returned reference stays valid
    // because every list picked from here is a file-scope constant.
    const QString& pick(const QStringList& list) { return list[int(m_random.bounded(int(list.size())))]; }

    QString sentence()
    {
        QStringList sentence;
        for (int i = between(6, 18); i > 0; --i)
            sentence.append(pick(words));
        // The list holds at least six words, so first() and [0] exist; the first letter is
        // upper-cased in place through QString's writable operator[].
        sentence.first()[0] = sentence.first()[0].toUpper();
        return sentence.join(u' ') + QStringLiteral(".");
    }

    // Between low and high sentences, inclusive, joined by single spaces.
    QString paragraph(int low, int high)
    {
        QStringList sentences;
        for (int i = between(low, high); i > 0; --i)
            sentences.append(sentence());
        return sentences.join(u' ');
    }

    // A price with a whole part from 1 to 480 and cents zero-padded to two digits, so draws of 7
    // and 5 give "7.05".
    QString money() { return QStringLiteral("%1.%2").arg(between(1, 480)).arg(between(0, 99), 2, 10, QLatin1Char('0')); }

private:
    QRandomGenerator m_random;
};

// Opaque white canvas for every page; RGB32 has no alpha channel.
QImage blank(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Called again whenever a page changes font size or weight; each call also resets the pen to the
// same near-black.
void begin(QPainter& p, qreal pixelSize, QFont::Weight weight = QFont::Normal)
{
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.setPen(QColor(20, 20, 24));
    p.setFont(Symbols::textFont(pixelSize, weight));
}

// Paragraphs wrapped into `box` from its top; returns where the text ended.
int flow(QPainter& p, const QRect& box, const QStringList& paragraphs, int flags, int gap)
{
    int y = box.top();
    for (const QString& text : paragraphs) {
        // Each paragraph gets whatever is left of the box below the previous one; once that height
        // is zero or less, the remaining paragraphs are skipped.
        const QRect area(box.left(), y, box.width(), box.bottom() - y);
        if (area.height() <= 0)
            break;
        QRect used;
        p.drawText(area, flags | Qt::TextWordWrap, text, &used);
        // used is the rectangle the wrapped text really took, so the next paragraph starts gap
        // pixels under its last line.
        y = used.bottom() + gap;
    }
    // Already includes one trailing gap; with no paragraphs it is box.top().
    return y;
}

QImage letter(quint32 seed)
{
    Writer w(seed);
    QImage image = blank(pageSize);
    QPainter p(&image);
    begin(p, 12);
    const int width = pageSize.width() - 2 * margin;
    // Sender block right-aligned at the top, recipient block left-aligned from y 140.
    p.drawText(QRect(margin, margin, width, 60), Qt::AlignRight,
               w.pick(names) + u'\n' + w.pick(streets) + u'\n' + w.pick(towns));
    p.drawText(QRect(margin, 140, width, 60), Qt::AlignLeft,
               w.pick(names) + u'\n' + w.pick(streets) + u'\n' + w.pick(towns));
    // Day 1 to 28, valid in any month.
    p.drawText(QRect(margin, 210, width, 20), Qt::AlignRight, QStringLiteral("%1 March 2026").arg(w.between(1, 28)));
    p.drawText(QRect(margin, 250, width, 20), Qt::AlignLeft, QStringLiteral("Dear ") + w.pick(names) + u',');
    QStringList paragraphs;
    for (int i = w.between(3, 5); i > 0; --i)
        paragraphs.append(w.paragraph(2, 5));
    // Body box from y 280 down to 757 (877 − 120), leaving room for the closing.
    const int end = flow(p, QRect(margin, 280, width, pageSize.height() - 280 - 120), paragraphs, Qt::AlignLeft, 12);
    // end already includes flow's 12 px gap, so the closing starts 24 px under the body's last
    // line.
    p.drawText(QRect(margin, end + 12, width, 40), Qt::AlignLeft, QStringLiteral("Yours sincerely,\n") + w.pick(names));
    return image;
}

QImage dense(quint32 seed)
{
    Writer w(seed);
    QImage image = blank(pageSize);
    QPainter p(&image);
    begin(p, 14, QFont::DemiBold);
    const int width = pageSize.width() - 2 * margin;
    // Heading at y 40, cut to 40 characters, which can end mid-word.
    p.drawText(QRect(margin, margin - 16, width, 20), Qt::AlignLeft, w.sentence().left(40));
    begin(p, 10);
    QStringList paragraphs;
    // Always twelve paragraphs; flow() drops those that no longer fit.
    for (int i = 0; i < 12; ++i)
        paragraphs.append(w.paragraph(3, 7));
    // Body box from y 70 to 821, so it stays above the page number at y 835.
    flow(p, QRect(margin, margin + 14, width, pageSize.height() - 2 * margin - 14), paragraphs, Qt::AlignJustify, 6);
    p.drawText(QRect(margin, pageSize.height() - margin + 14, width, 16), Qt::AlignHCenter, QString::number(w.between(2, 40)));
    return image;
}

QImage form(quint32 seed, const QString& title)
{
    Writer w(seed);
    QImage image = blank(pageSize);
    QPainter p(&image);
    const int width = pageSize.width() - 2 * margin;
    begin(p, 18, QFont::Bold);
    p.drawText(QRect(margin, margin, width, 26), Qt::AlignLeft, title);
    begin(p, 11);
    // Field rows start at y 100, 26 px apart; each value sits 100 px in, over a rule 17 px down.
    int y = margin + 44;
    for (const QString& label : {QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("Reference")}) {
        p.drawText(QRect(margin, y, 90, 18), Qt::AlignLeft, label);
        // Reference draws two numbers, Name one pick and Address a street and a town; only the
        // chosen branch uses up random values.
        const QString value = label == QStringLiteral("Reference")
            ? QStringLiteral("%1-%2").arg(w.between(1000, 9999)).arg(w.between(100000, 999999))
            : (label == QStringLiteral("Name") ? w.pick(names) : w.pick(streets) + QStringLiteral(", ") + w.pick(towns));
        p.drawText(QRect(margin + 100, y, width - 100, 18), Qt::AlignLeft, value);
        p.drawLine(margin + 96, y + 17, margin + width, y + 17);
        y += 26;
    }
    // After the three fields y is 178; the 16 extra pixels put the table header at 194.
    y += 16;
    // Column edges measured from the margin. Cells are inset 4 px on each side, so Date,
    // Description, Qty and Amount are 82, 252, 62 and 80 px wide.
    const int columns[] = {0, 90, 350, 420, width};
    p.fillRect(QRect(margin, y, width, 20), QColor(225, 225, 228));
    const QStringList heads = {QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Qty"),
                               QStringLiteral("Amount")};
    for (int c = 0; c < 4; ++c)
        p.drawText(QRect(margin + columns[c] + 4, y + 2, columns[c + 1] - columns[c] - 8, 18), Qt::AlignLeft, heads[c]);
    y += 20;
    // Six to eighteen rows of 22 px, each closed by a rule under it.
    const int rows = w.between(6, 18);
    for (int r = 0; r < rows; ++r) {
        // Each row holds a day/month date, a sentence cut to 14–38 characters, a quantity from 1
        // to 12 and a price; Qty and Amount are right-aligned.
        const QStringList cells = {QStringLiteral("%1/%2/2026").arg(w.between(1, 28)).arg(w.between(1, 12)),
                                   w.sentence().left(w.between(14, 38)), QString::number(w.between(1, 12)), w.money()};
        for (int c = 0; c < 4; ++c)
            p.drawText(QRect(margin + columns[c] + 4, y + 3, columns[c + 1] - columns[c] - 8, 18),
                       c >= 2 ? Qt::AlignRight : Qt::AlignLeft, cells[c]);
        y += 22;
        p.drawLine(margin, y, margin + width, y);
    }
    // Vertical rules run from the header band's top (y − rows × 22 − 20) to the last row's rule;
    // with 6 rows that is 152 px.
    for (const int x : columns)
        p.drawLine(margin + x, y - rows * 22 - 20, margin + x, y);
    begin(p, 12, QFont::Bold);
    // The total is a fresh random price, not the sum of the rows.
    p.drawText(QRect(margin, y + 10, width - 4, 20), Qt::AlignRight, QStringLiteral("Total ") + w.money());
    begin(p, 10);
    // Closing paragraph in a 120 px box 50 px under the table; flow() stops once that box is used
    // up.
    flow(p, QRect(margin, y + 50, width, 120), {w.paragraph(2, 3)}, Qt::AlignLeft, 0);
    return image;
}

QImage receipt(quint32 seed)
{
    Writer w(seed);
    QImage image = blank(receiptSize);
    QPainter p(&image);
    const int side = 18;
    // Sides of 18 px leave a 264 px column.
    const int width = receiptSize.width() - 2 * side;
    begin(p, 15, QFont::Bold);
    // Shop name from the first word of a random good: "Milk 1L" gives "MILK MARKET".
    p.drawText(QRect(side, 24, width, 22), Qt::AlignHCenter, w.pick(goods).section(u' ', 0, 0).toUpper()
                                                                  + QStringLiteral(" MARKET"));
    begin(p, 10);
    p.drawText(QRect(side, 50, width, 30), Qt::AlignHCenter, w.pick(streets) + u'\n' + w.pick(towns));
    int y = 96;
    // A 40-hyphen divider, drawn centred.
    const QString dashes(40, u'-');
    p.drawText(QRect(side, y, width, 14), Qt::AlignHCenter, dashes);
    y += 18;
    // Each line is drawn twice in one rect, with the name on the left and the price on the right.
    // At most 22 lines of 16 px end the list at y 466, and the footer then ends by y 602, inside
    // the 860 px height.
    for (int i = w.between(6, 22); i > 0; --i) {
        p.drawText(QRect(side, y, width, 14), Qt::AlignLeft, w.pick(goods));
        p.drawText(QRect(side, y, width, 14), Qt::AlignRight, w.money());
        y += 16;
    }
    p.drawText(QRect(side, y, width, 14), Qt::AlignHCenter, dashes);
    y += 18;
    // Subtotal, VAT and TOTAL are separate random prices.
    for (const QString& label : {QStringLiteral("Subtotal"), QStringLiteral("VAT"), QStringLiteral("TOTAL")}) {
        p.drawText(QRect(side, y, width, 14), Qt::AlignLeft, label);
        p.drawText(QRect(side, y, width, 14), Qt::AlignRight, w.money());
        y += 16;
    }
    y += 10;
    // Card digits 1000–9999, day 1–28, hour 8–21 and minute 10–59, so minutes always show two
    // digits; the chained arg() calls fill %1 to %4 in that order.
    p.drawText(QRect(side, y, width, 60), Qt::AlignHCenter,
               QStringLiteral("CARD **** %1\n%2/03/2026 %3:%4\nThank you for shopping")
                   .arg(w.between(1000, 9999))
                   .arg(w.between(1, 28))
                   .arg(w.between(8, 21))
                   .arg(w.between(10, 59)));
    return image;
}

} // namespace

// Seeds 1–3, 101–103, 201–203 and 301–303 keep each kind's three pages different yet the same on
// every run. The pages come out as letter, dense, form and receipt for n = 1, then for 2 and 3,
// with names such as "form-2".
QList<Page> all()
{
    QList<Page> pages;
    for (quint32 n = 1; n <= 3; ++n) {
        pages.append({QStringLiteral("letter-%1").arg(n), letter(n)});
        pages.append({QStringLiteral("dense-%1").arg(n), dense(100 + n)});
        pages.append({QStringLiteral("form-%1").arg(n), form(200 + n, titles[int(n) - 1])});
        pages.append({QStringLiteral("receipt-%1").arg(n), receipt(300 + n)});
    }
    return pages;
}

} // namespace CalibrationPages
