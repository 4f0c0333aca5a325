/*
 * Renders synthetic test pictures in code: letters, invoices, forms, spreadsheets, slides,
 * receipts, terminal and editor windows, and flat landscapes, plus filters that make
 * photographed-looking copies of them. Text comes from Writer, which draws words and numbers from
 * a QRandomGenerator seeded with a fixed number. Each page kind is laid out by its own painting
 * function with fixed pixel positions. The public functions at the end gather the results into
 * labelled lists. photographed() runs each filter alone and then all of them chained.
 * blurredPhotographs(), shakenBurst() and burst() build smeared copies and short sequences of
 * near-identical frames. Every random choice comes from a seeded generator, so adding, removing or
 * reordering a draw changes everything drawn after it.
 */
#include "DrawnPictures.h"

#include "platform/desktop/Symbols.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRandomGenerator>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace DrawnPictures {

namespace {

// Portrait page, 4:3 slide and 16:10 screen sizes in pixels; margin is the left and right inset of
// page content, leaving 850 - 140 = 710 px of usable width on a page.
const QSize pageSize(850, 1100);
const QSize slideSize(1024, 768);
const QSize screenSize(960, 600);
constexpr int margin = 70;

// Space-separated vocabularies split into single words. Writer picks uniformly by index, so a word
// listed twice, such as "как" in the Russian pool, is drawn twice as often.
const QStringList english = QStringLiteral(
    "the of and to in is that for it as was with be by on not this are or from at which but have an they you were "
    "all there would their we been has when who will more no if out so what up its about into than them can only other "
    "new some could time these two may then first any now such like our over even most made after also did many before "
    "must through back years where much your way well down should because each just those people how little state good "
    "very make world still own see work long get here between both life being under never day same another know while "
    "last might great old year off come since against right used take three house tenant rent deposit payment record "
    "clinic office receipt notice period agreement premises repairs account balance schedule signature witness amount "
    "order delivery service charge total subject terms conditions appointment renewal application fee copy letter")
                                  .split(u' ');
const QStringList russian = QStringLiteral(
    "и в не на я быть он с что а по это она этот к но они мы как из у который то за свой весь год от так о для ты же "
    "все тот мочь вы человек такой его сказать только или еще бы себя один как уже до время если сам когда другой вот "
    "говорить наш мой знать стать при чтобы дело жизнь кто первый очень два день ее новый рука даже во со раз где там "
    "под можно ну какой после их работа без самый потом надо хотеть ли слово идти большой должен место иметь ничто")
                                  .split(u' ');
const QStringList greek = QStringLiteral(
    "και το να η ο του με για που τα δεν στο θα είναι της από στην τον ένα τη σε μου των αλλά στη έχει τι ότι μια "
    "όπως αυτό πολύ μας πως ήταν στον πιο όταν μετά κάθε χρόνια σας ζωή δουλειά σπίτι πόλη νέο μεγάλο λόγο ημέρα "
    "γράμμα απάντηση επιστολή λογαριασμός πληρωμή σύμβαση ενοίκιο διεύθυνση τηλέφωνο ραντεβού ιατρείο γραφείο")
                                .split(u' ');
// Whole item names for invoice and receipt lines; they are picked as entries, not split into
// words.
const QStringList goods = {QStringLiteral("Milk 1L"),      QStringLiteral("Bread"),        QStringLiteral("Apples 1kg"),
                           QStringLiteral("Coffee beans"), QStringLiteral("Eggs x12"),     QStringLiteral("Butter"),
                           QStringLiteral("Tomatoes"),     QStringLiteral("Rice 2kg"),     QStringLiteral("Olive oil"),
                           QStringLiteral("Cheddar"),      QStringLiteral("Dish soap"),    QStringLiteral("Batteries AA"),
                           QStringLiteral("Yoghurt"),      QStringLiteral("Orange juice"), QStringLiteral("Pasta"),
                           QStringLiteral("Notebook A5"),  QStringLiteral("Printer paper"), QStringLiteral("Desk lamp")};

// Deterministic text source: one generator seeded once plus a word pool. The output depends only
// on the seed and on the exact sequence of calls made on the object.
class Writer
{
public:
    explicit Writer(quint32 seed, const QStringList& words = english) : m_random(seed), m_words(words) {}

    // QRandomGenerator::bounded(low, high) excludes high, so the +1 makes both ends inclusive:
    // between(1, 28) can return 1 and 28.
    int between(int low, int high) { return int(m_random.bounded(low, high + 1)); }
    // Uniform index into list; the list must not be empty, since there is no element to return.
    const QString& pick(const QStringList& list) { return list[int(m_random.bounded(int(list.size())))]; }

    // Draws a word count in [low, high], capitalises the first letter and ends with a period; low
    // must be at least 1 because words.first() needs a word.
    QString sentence(int low = 6, int high = 16)
    {
        QStringList words;
        for (int i = between(low, high); i > 0; --i)
            words.append(pick(m_words));
        words.first()[0] = words.first()[0].toUpper();
        return words.join(u' ') + u'.';
    }

    // Between low and high sentences, each of 6 to 16 words, joined by single spaces.
    QString paragraph(int low, int high)
    {
        QStringList sentences;
        for (int i = between(low, high); i > 0; --i)
            sentences.append(sentence());
        return sentences.join(u' ');
    }

    // Whole part 1 to 980, cents zero-padded to two digits: draws of 7 and 5 give "7.05".
    QString money() { return QStringLiteral("%1.%2").arg(between(1, 980)).arg(between(0, 99), 2, 10, QLatin1Char('0')); }
    // Two separate picks, the first upper-cased, for example "RENT notice".
    QString name() { return pick(m_words).toUpper() + u' ' + pick(m_words); }

private:
    QRandomGenerator m_random;
    QStringList m_words;
};

// Opaque 32-bit canvas, so the pixel loops below can treat every pixel as one QRgb.
QImage blank(QSize size, QColor colour = Qt::white)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Sets the text state every drawing helper relies on: antialiasing, pen colour and a font from
// Symbols::textFont of the given pixel size and weight. Every drawText after it uses this state
// until the next call.
void pen(QPainter& p, qreal pixelSize, QFont::Weight weight = QFont::Normal, QColor colour = QColor(20, 20, 24))
{
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.setPen(colour);
    p.setFont(Symbols::textFont(pixelSize, weight));
}

// Paragraphs wrapped into `box` from its top; returns where the text ended.
int flow(QPainter& p, const QRect& box, const QStringList& paragraphs, int gap)
{
    // y tracks the top of the next paragraph.
    int y = box.top();
    for (const QString& text : paragraphs) {
        // Each paragraph gets whatever height remains in the box. Once y reaches the bottom, the
        // height is zero or negative and the remaining paragraphs are dropped.
        const QRect area(box.left(), y, box.width(), box.bottom() - y);
        if (area.height() <= 0)
            break;
        QRect used;
        // used receives the rectangle the wrapped text actually covered, so the next paragraph
        // starts gap pixels below its last line.
        p.drawText(area, Qt::AlignLeft | Qt::TextWordWrap, text, &used);
        y = used.bottom() + gap;
    }
    // Gap pixels below the last paragraph drawn, or box.top() if nothing was drawn.
    return y;
}

// One company's head of a page: a mark, its name and address, a rule.
void letterhead(QPainter& p, const QString& company, QColor colour)
{
    const int width = pageSize.width() - 2 * margin;
    // A 64 px square with a white 32 px square inset 16 px on each side, which reads as a hollow
    // mark.
    p.fillRect(QRect(margin, 50, 64, 64), colour);
    p.fillRect(QRect(margin + 16, 66, 32, 32), Qt::white);
    pen(p, 26, QFont::Bold, colour);
    // The company name sits 84 px right of the margin, beside the mark.
    p.drawText(QRect(margin + 84, 52, width - 84, 34), Qt::AlignLeft, company);
    pen(p, 12, QFont::Normal, QColor(90, 90, 96));
    p.drawText(QRect(margin + 84, 88, width - 84, 20), Qt::AlignLeft,
               QStringLiteral("21 Quay Street · Harbour Town HT4 9QX · 01632 960 441"));
    // A 3 px rule under the address line, spanning the full content width.
    p.fillRect(QRect(margin, 126, width, 3), colour);
}

// A one-page letter in the given word pool. The order of Writer calls (recipient, day, body,
// sign-off) fixes the text for a seed.
QImage letter(quint32 seed, const QStringList& words, const QString& company)
{
    Writer w(seed, words);
    QImage image = blank(pageSize);
    QPainter p(&image);
    letterhead(p, company, QColor(30, 70, 140));
    pen(p, 14);
    const int width = pageSize.width() - 2 * margin;
    // Recipient block on two lines: a name, then a 3-4 word address-like sentence.
    p.drawText(QRect(margin, 160, width, 60), Qt::AlignLeft, w.name() + u'\n' + w.sentence(3, 4));
    // A day from 1 to 28 in a fixed month and year, right-aligned.
    p.drawText(QRect(margin, 236, width, 20), Qt::AlignRight, QStringLiteral("%1.03.2026").arg(w.between(1, 28)));
    QStringList paragraphs;
    for (int i = w.between(4, 5); i > 0; --i)
        paragraphs.append(w.paragraph(2, 4));
    // Body box from y = 280 down to 140 px above the page foot: 1100 - 280 - 140 = 680 px tall,
    // with 4-5 paragraphs flowed into it.
    const int end = flow(p, QRect(margin, 280, width, pageSize.height() - 280 - 140), paragraphs, 14);
    // Sign-off name 14 px under the body. If the body fills its box, the name lands in the 140 px
    // reserved at the foot.
    p.drawText(QRect(margin, end + 14, width, 40), Qt::AlignLeft, w.name());
    return image;
}

QImage invoice(quint32 seed)
{
    Writer w(seed);
    QImage image = blank(pageSize);
    QPainter p(&image);
    letterhead(p, QStringLiteral("Northwind Supplies Ltd"), QColor(150, 40, 40));
    const int width = pageSize.width() - 2 * margin;
    pen(p, 22, QFont::Bold);
    p.drawText(QRect(margin, 150, width, 30), Qt::AlignLeft, QStringLiteral("INVOICE"));
    pen(p, 13);
    // Invoice number with five digits and a day of the month. The buyer block below shares this
    // rectangle but is right-aligned.
    p.drawText(QRect(margin, 190, width, 60), Qt::AlignLeft,
               QStringLiteral("Invoice no. %1\nDate %2.02.2026").arg(w.between(10000, 99999)).arg(w.between(1, 28)));
    p.drawText(QRect(margin, 190, width, 60), Qt::AlignRight, w.name() + u'\n' + w.sentence(2, 3));
    int y = 280;
    // Column edges as offsets from the margin; the last equals width, so Amount spans 560 to 710.
    // Each cell is padded 6 px on both sides, so Item text gets 380 - 12 = 368 px.
    const int columns[] = {0, 380, 460, 560, width};
    p.fillRect(QRect(margin, y, width, 26), QColor(232, 232, 236));
    const QStringList heads = {QStringLiteral("Item"), QStringLiteral("Qty"), QStringLiteral("Price"), QStringLiteral("Amount")};
    for (int c = 0; c < 4; ++c)
        p.drawText(QRect(margin + columns[c] + 6, y + 4, columns[c + 1] - columns[c] - 12, 20), Qt::AlignLeft, heads[c]);
    y += 26;
    // Nine 30 px rows under the 26 px header: y runs from 306 to 576, with a rule under each row.
    for (int r = 0; r < 9; ++r) {
        // Item name plus 1-2 words, a quantity of 1 to 20, then two money() values. Each cell is
        // its own draw.
        const QStringList cells = {w.pick(goods) + u' ' + w.sentence(1, 2), QString::number(w.between(1, 20)), w.money(), w.money()};
        for (int c = 0; c < 4; ++c)
            p.drawText(QRect(margin + columns[c] + 6, y + 5, columns[c + 1] - columns[c] - 12, 20),
                       c >= 1 ? Qt::AlignRight : Qt::AlignLeft, cells[c]);
        y += 30;
        p.drawLine(margin, y, margin + width, y);
    }
    pen(p, 15, QFont::Bold);
    // Total 16 px below the last rule. It is inset 6 px so it lines up with the Amount cells'
    // right padding.
    p.drawText(QRect(margin, y + 16, width - 6, 22), Qt::AlignRight, QStringLiteral("Total ") + w.money());
    pen(p, 11, QFont::Normal, QColor(90, 90, 96));
    // Footer text 90 px above the page foot, wrapped to the content width.
    p.drawText(QRect(margin, pageSize.height() - 90, width, 40), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Payment within 30 days to account GB29 NWBK 6016 1331 9268 19. Thank you for your order."));
    return image;
}

// A parking-permit form with nine labelled boxes filled in a blue "ink" colour and a drawn
// signature.
QImage filledForm(quint32 seed)
{
    Writer w(seed);
    QImage image = blank(pageSize);
    QPainter p(&image);
    const int width = pageSize.width() - 2 * margin;
    pen(p, 24, QFont::Bold);
    p.drawText(QRect(margin, 60, width, 32), Qt::AlignLeft, QStringLiteral("APPLICATION FOR A PARKING PERMIT"));
    pen(p, 12, QFont::Normal, QColor(80, 80, 86));
    p.drawText(QRect(margin, 98, width, 20), Qt::AlignLeft, QStringLiteral("Please write in capitals and sign at the foot of the page."));
    int y = 140;
    const QStringList labels = {QStringLiteral("Surname"),  QStringLiteral("First names"), QStringLiteral("Address"),
                                QStringLiteral("Postcode"), QStringLiteral("Telephone"),   QStringLiteral("Vehicle make"),
                                QStringLiteral("Registration"), QStringLiteral("Permit zone"), QStringLiteral("Start date")};
    // Each row is 62 px: the label in a 170 px column, then a 40 px box starting 180 px in. Nine
    // rows take y from 140 to 698.
    for (const QString& label : labels) {
        pen(p, 13);
        p.drawText(QRect(margin, y + 10, 170, 22), Qt::AlignLeft, label);
        p.setPen(QPen(QColor(60, 60, 66), 1.5));
        p.drawRect(QRect(margin + 180, y, width - 180, 40));
        pen(p, 18, QFont::Normal, QColor(20, 30, 110));
        p.drawText(QRect(margin + 192, y + 8, width - 200, 28), Qt::AlignLeft,
                   label == QStringLiteral("Start date") ? QStringLiteral("%1/0%2/2026").arg(w.between(10, 28)).arg(w.between(1, 9))
                                                         : w.sentence(2, 3).toUpper().chopped(1));
        y += 62;
    }
    pen(p, 13);
    p.drawText(QRect(margin, y + 20, 170, 22), Qt::AlignLeft, QStringLiteral("Signature"));
    p.drawLine(margin + 180, y + 40, margin + width, y + 40);
    // Eight cubic segments, each 30 px wide, from margin + 200 to margin + 440. The first control
    // point rises 0-14 px above y + 10 and the second dips 0-8 px below y + 44, which makes the
    // scrawl irregular.
    QPainterPath signature;
    signature.moveTo(margin + 200, y + 36);
    for (int i = 0; i < 8; ++i)
        signature.cubicTo(margin + 210 + i * 30, y + 10 - w.between(0, 14), margin + 220 + i * 30, y + 44 + w.between(0, 8),
                          margin + 230 + i * 30, y + 30);
    p.setPen(QPen(QColor(20, 30, 110), 2));
    p.drawPath(signature);
    return image;
}

QImage spreadsheet(quint32 seed)
{
    Writer w(seed);
    // Transposing the page size gives a landscape 1100 x 850 canvas.
    QImage image = blank(pageSize.transposed());
    QPainter p(&image);
    const QSize size = image.size();
    pen(p, 18, QFont::Bold);
    p.drawText(QRect(50, 30, 600, 26), Qt::AlignLeft, QStringLiteral("Quarterly figures"));
    // cellWidth = (1100 - 100) / 8 = 125; 24 rows of 28 px make a grid from y = 80 to 752.
    const int rows = 24, columns = 8, cellWidth = (size.width() - 100) / columns, cellHeight = 28;
    const int top = 80;
    p.fillRect(QRect(50, top, cellWidth * columns, cellHeight), QColor(220, 230, 220));
    p.setPen(QColor(150, 150, 150));
    // rows + 1 horizontal and columns + 1 vertical lines close the grid on all sides.
    for (int r = 0; r <= rows; ++r)
        p.drawLine(50, top + r * cellHeight, 50 + columns * cellWidth, top + r * cellHeight);
    for (int c = 0; c <= columns; ++c)
        p.drawLine(50 + c * cellWidth, top, 50 + c * cellWidth, top + rows * cellHeight);
    pen(p, 13, QFont::DemiBold);
    for (int c = 0; c < columns; ++c)
        p.drawText(QRect(50 + c * cellWidth + 6, top + 5, cellWidth - 12, 20), Qt::AlignLeft,
                   c == 0 ? QStringLiteral("Region") : QStringLiteral("Week %1").arg(c));
    pen(p, 13);
    // Row 0 is the header, so data fills rows 1 to 23.
    for (int r = 1; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            p.drawText(QRect(50 + c * cellWidth + 6, top + r * cellHeight + 5, cellWidth - 12, 20),
                       c == 0 ? Qt::AlignLeft : Qt::AlignRight, c == 0 ? w.name().left(12) : w.money());
    }
    return image;
}

// A slide with a title and five bullets. titleBar puts a 130 px coloured band behind a white
// title; otherwise the title is dark on white.
QImage slide(quint32 seed, bool titleBar)
{
    Writer w(seed);
    QImage image = blank(slideSize);
    QPainter p(&image);
    if (titleBar) {
        p.fillRect(QRect(0, 0, slideSize.width(), 130), QColor(200, 90, 30));
        pen(p, 44, QFont::Bold, Qt::white);
    } else {
        pen(p, 44, QFont::Bold);
    }
    // 2-4 words with the period removed, as a heading.
    p.drawText(QRect(60, 36, slideSize.width() - 120, 64), Qt::AlignLeft, w.sentence(2, 4).chopped(1));
    pen(p, 28);
    int y = 180;
    // Five bullets 80 px apart from y = 180, so the last starts at 500, well above the footer at
    // 718.
    for (int i = 0; i < 5; ++i) {
        p.setBrush(QColor(60, 60, 70));
        // The dot is filled by this brush and outlined by the current text pen.
        p.drawEllipse(QPoint(80, y + 20), 6, 6);
        p.drawText(QRect(104, y, slideSize.width() - 180, 44), Qt::AlignLeft, w.sentence(3, 6).chopped(1));
        y += 80;
    }
    pen(p, 16, QFont::Normal, QColor(120, 120, 130));
    p.drawText(QRect(60, slideSize.height() - 50, slideSize.width() - 120, 24), Qt::AlignRight, QStringLiteral("Team meeting · March"));
    return image;
}

QImage receipt(quint32 seed)
{
    Writer w(seed);
    // A narrow till strip: 420 - 2 x 26 = 368 px of content width.
    const QSize size(420, 1100);
    QImage image = blank(size);
    QPainter p(&image);
    const int side = 26, width = size.width() - 2 * side;
    pen(p, 22, QFont::Bold);
    p.drawText(QRect(side, 30, width, 30), Qt::AlignHCenter, QStringLiteral("GREEN GROCER"));
    pen(p, 14);
    p.drawText(QRect(side, 66, width, 40), Qt::AlignHCenter, QStringLiteral("4 Harbour Lane\nBristol BS1 4QT"));
    int y = 130;
    const QString dashes(36, u'-');
    p.drawText(QRect(side, y, width, 18), Qt::AlignHCenter, dashes);
    y += 26;
    // 18 to 24 item lines, 24 px apart. At most 24 lines end at y = 732, which puts the total at
    // 758 and the card block at 798-858, inside the 1100 px strip.
    for (int i = w.between(18, 24); i > 0; --i) {
        p.drawText(QRect(side, y, width, 18), Qt::AlignLeft, w.pick(goods));
        p.drawText(QRect(side, y, width, 18), Qt::AlignRight, w.money());
        y += 24;
    }
    p.drawText(QRect(side, y, width, 18), Qt::AlignHCenter, dashes);
    y += 26;
    pen(p, 16, QFont::Bold);
    p.drawText(QRect(side, y, width, 20), Qt::AlignLeft, QStringLiteral("TOTAL"));
    p.drawText(QRect(side, y, width, 20), Qt::AlignRight, w.money());
    pen(p, 14);
    // Last four card digits, a day, an hour of 8 to 21 and minutes of 10 to 59, so the minutes are
    // always two digits.
    p.drawText(QRect(side, y + 40, width, 60), Qt::AlignHCenter,
               QStringLiteral("CARD **** %1\n%2/03/2026 %3:%4").arg(w.between(1000, 9999)).arg(w.between(1, 28))
                   .arg(w.between(8, 21)).arg(w.between(10, 59)));
    return image;
}

// A window: title bar with its buttons, then lines of text on its background.
QImage window(const QString& title, const QStringList& lines, bool dark, bool gutter)
{
    // Dark or light background; the title bar and text colours below follow the same flag.
    QImage image = blank(screenSize, dark ? QColor(30, 32, 36) : QColor(250, 250, 248));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, screenSize.width(), 36), dark ? QColor(52, 54, 60) : QColor(226, 226, 230));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Three round buttons 22 px apart at the left of the 36 px title bar.
    const QColor buttons[] = {QColor(236, 95, 90), QColor(240, 190, 60), QColor(90, 190, 80)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(buttons[i]);
        p.drawEllipse(QPoint(22 + i * 22, 18), 7, 7);
    }
    pen(p, 14, QFont::DemiBold, dark ? QColor(210, 210, 215) : QColor(50, 50, 56));
    // The title is centred across the whole width, not just right of the buttons.
    p.drawText(QRect(0, 8, screenSize.width(), 22), Qt::AlignHCenter, title);
    int y = 50;
    // gutter reserves 64 px at the left for right-aligned line numbers.
    const int left = gutter ? 64 : 14;
    // Lines are 21 px apart from y = 50 and stop before y reaches 580, so at most 26 fit (i = 0 to
    // 25); further lines are silently not drawn.
    for (int i = 0; i < lines.size() && y < screenSize.height() - 20; ++i) {
        if (gutter) {
            pen(p, 14, QFont::Normal, QColor(150, 150, 160));
            // Line numbers start at 1 and are right-aligned in a 44 px column.
            p.drawText(QRect(8, y, 44, 20), Qt::AlignRight, QString::number(i + 1));
        }
        // In the light theme the blue channel varies by line: i = 1 gives 120 + 37 = 157, and i =
        // 3 gives 120 + 111 % 100 = 131.
        pen(p, 14, QFont::Normal, dark ? QColor(220, 220, 220) : QColor(30, 30, 120 + (i * 37) % 100));
        p.drawText(QRect(left, y, screenSize.width() - left - 10, 20), Qt::AlignLeft, lines[i]);
        y += 21;
    }
    return image;
}

// A directory listing: the command line, a total line and 24 entries, 26 lines in all, which
// exactly fits window().
QStringList listing(quint32 seed, const QString& folder)
{
    Writer w(seed);
    QStringList lines = {QStringLiteral("ada@desk:~$ ls -l ") + folder, QStringLiteral("total %1").arg(w.between(20, 900))};
    for (int i = 0; i < 24; ++i)
        lines.append(QStringLiteral("-rw-r--r-- 1 ada ada %1 Mar %2 %3:%4 %5.%6")
                         .arg(w.between(100, 999999), 7)
                         .arg(w.between(1, 28), 2)
                         .arg(w.between(10, 23))
                         .arg(w.between(10, 59))
                         .arg(w.pick(english) + u'_' + w.pick(english))
                         .arg(w.pick({QStringLiteral("txt"), QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("cpp")})));
    return lines;
}

// A build log: the command line plus 24 progress lines.
QStringList build(quint32 seed)
{
    Writer w(seed);
    QStringList lines = {QStringLiteral("ada@desk:~/src$ make -j8")};
    for (int i = 0; i < 24; ++i)
        lines.append(QStringLiteral("[%1%] Building CXX object src/%2/CMakeFiles/%2.dir/%3.cpp.o")
                         .arg(std::min(100, i * 4 + w.between(0, 3)), 3)
                         .arg(w.pick(english))
                         .arg(w.pick(english) + w.pick(english)));
    return lines;
}

// 26 code-like lines, which exactly fills an editor window with the gutter on.
QStringList code(quint32 seed)
{
    Writer w(seed);
    QStringList lines;
    for (int i = 0; i < 26; ++i) {
        // Indent of 0, 4, 8 or 12 spaces.
        const int indent = 4 * w.between(0, 3);
        // One of four templates; the three-argument arg() fills %1, %2 and %3 in a single pass.
        lines.append(QString(indent, u' ') + w.pick({QStringLiteral("const auto %1 = %2(%3);"), QStringLiteral("if (%1 < %2) return %3;"),
                                                     QStringLiteral("for (int %1 : %2) %3();"), QStringLiteral("// %1 %2 %3")})
                                                 .arg(w.pick(english), w.pick(english) + u'_' + w.pick(english), w.pick(english)));
    }
    return lines;
}

// JPEG round trip in memory, so the returned image carries the compression artefacts of the given
// quality (0-100). If encoding fails, the byte array stays empty and fromData yields a null image.
QImage encoded(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return QImage::fromData(bytes, "JPEG");
}

// Every pixel's channels scaled, clamped to 0 to 255.
QImage tinted(const QImage& source, double red, double green, double blue)
{
    // RGB32 lets each scan line be read as an array of QRgb; any alpha is dropped.
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            // int() truncates and only the top is clamped: 200 x 1.12 gives 224, while 240 x 1.12
            // = 268.8 gives 268 and is clamped to 255.
            line[x] = qRgb(std::min(255, int(qRed(c) * red)), std::min(255, int(qGreen(c) * green)),
                           std::min(255, int(qBlue(c) * blue)));
        }
    }
    return image;
}

QImage warmLight(const QImage& image)
{
    // Red is kept while green and blue are cut, so white (255, 255, 255) becomes (255, 219, 168).
    return tinted(image, 1.0, 0.86, 0.66);
}

// A shadow, as a hand or a phone casts it, across one side of the picture: darker
// where it starts, with a soft edge.
QImage shadowed(const QImage& source, quint32 seed)
{
    // Its own generator from seed, so the shadow's shape doesn't depend on any other draw.
    QRandomGenerator random(seed);
    QImage shade(source.size(), QImage::Format_ARGB32_Premultiplied);
    shade.fill(Qt::transparent);
    {
        // The painter lives in its own scope so painting on shade has ended before shade is scaled
        // below.
        QPainter p(&shade);
        // The shadow's edge meets the top between 20 % and 50 % of the width and the bottom
        // between 55 % and 80 %, so it always slants to the right going down.
        const QPointF from(source.width() * (0.2 + random.bounded(0.3)), 0);
        const QPointF to(source.width() * (0.55 + random.bounded(0.25)), source.height());
        // The horizontal gradient runs from alpha 120 at 30 % of the width to 60 at 60 %. Outside
        // that band the end colours are held, so the far left stays at the darker value.
        QLinearGradient fade(QPointF(source.width() * 0.3, 0), QPointF(source.width() * 0.6, 0));
        fade.setColorAt(0, QColor(0, 0, 0, 120));
        fade.setColorAt(1, QColor(0, 0, 0, 60));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fade);
        p.drawPolygon(QPolygonF({QPointF(0, 0), from, to, QPointF(0, source.height())}));
    }
    // The penumbra: the shade drawn small and enlarged again.
    const QSize small = source.size() / 24;
    // Shrinking to 1/24 and enlarging smoothly blurs the shadow's edge: an 850 x 1100 page goes
    // through about 35 x 46.
    shade = shade.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    QPainter p(&image);
    // Alpha-blends the shade over an opaque copy, darkening only where the polygon was painted.
    p.drawImage(0, 0, shade);
    return image;
}

// Rotates about the centre and shrinks to 94 %; any corner the turned page doesn't cover shows the
// brown fill.
QImage turnedBy(const QImage& image, double degrees)
{
    QImage turned(image.size(), QImage::Format_RGB32);
    turned.fill(QColor(120, 90, 60));
    QPainter p(&turned);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(image.width() / 2.0, image.height() / 2.0);
    p.rotate(degrees);
    p.scale(0.94, 0.94);
    p.translate(-image.width() / 2.0, -image.height() / 2.0);
    p.drawImage(0, 0, image);
    return turned;
}

// Cut into the margins: 5 % off each side.
QImage marginsCropped(const QImage& image)
{
    // 850 x 1100 gives a cut of 42 x 55 and a result of 766 x 990.
    const QPoint cut(image.width() / 20, image.height() / 20);
    return image.copy(QRect(cut, image.size() - QSize(2 * cut.x(), 2 * cut.y())));
}

QImage phoneSized(const QImage& image)
{
    // The target is the same shape as the source, so KeepAspectRatio simply gives 120 %: 850 x
    // 1100 becomes 1020 x 1320.
    return image.scaled(image.size() * 1.2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The page lying on a wooden desk, photographed from above its foot, so that its
// top is narrower than its foot; the desk shows around it.
QImage onDesk(const QImage& page, quint32 seed)
{
    QRandomGenerator random(seed);
    // The desk is 130 % as wide and 120 % as tall as the page: 1105 x 1320 for an 850 x 1100 page.
    const QSize size(page.width() * 13 / 10, page.height() * 12 / 10);
    QImage desk(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(desk.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Wavy grain bands along y, bent by a slower sine of x, plus 0-9 of noise. grain stays
            // within -18 to 27, so every channel stays inside 0-255 without clamping.
            const int grain = int(18 * std::sin(y * 0.08 + std::sin(x * 0.013) * 3)) + int(random.bounded(10));
            line[x] = qRgb(130 + grain, 92 + grain * 3 / 4, 58 + grain / 2);
        }
    }
    const double w = page.width(), h = page.height();
    // The page's frame starts 12 % in from the left and 7 % down from the top.
    const double left = size.width() * 0.12, top = size.height() * 0.07;
    const QPolygonF from({QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)});
    // The top corners move in by 7 % of the width and the foot spreads 2 % beyond it, which makes
    // the top narrower. The slightly different y values tilt the page.
    const QPolygonF to({QPointF(left + w * 0.07, top), QPointF(left + w * 0.93, top + h * 0.01),
                        QPointF(left + w * 1.02, top + h * 0.98), QPointF(left - w * 0.02, top + h * 0.99)});
    QTransform perspective;
    // Builds the projective transform that maps the page's four corners onto the target
    // quadrilateral; drawImage then warps the page through it.
    QTransform::quadToQuad(from, to, perspective);
    QPainter p(&desk);
    p.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    p.setTransform(perspective);
    p.drawImage(0, 0, page);
    return desk;
}

// A ridge across a flat-colour landscape: a smooth line through a few random heights
// about `base` (a share of the height), filled in `colour` down to the foot.
void ridge(QPainter& p, QSize size, QRandomGenerator& random, double base, QColor colour)
{
    // 5 to 8 segments across the width.
    const int points = 5 + int(random.bounded(4));
    QPainterPath path(QPointF(0, size.height()));
    // Each height is base ± 6 % of the canvas height.
    QPointF last(0, size.height() * (base + random.bounded(0.12) - 0.06));
    path.lineTo(last);
    for (int i = 1; i <= points; ++i) {
        const QPointF next(size.width() * double(i) / points, size.height() * (base + random.bounded(0.12) - 0.06));
        const double middle = (last.x() + next.x()) / 2;
        // Both control points sit at the horizontal midpoint, level with their end points, so the
        // tangent is flat at every knot and the segments join smoothly.
        path.cubicTo(QPointF(middle, last.y()), QPointF(middle, next.y()), next);
        last = next;
    }
    // Closes along the bottom edge back to the starting corner, so the fill reaches the foot.
    path.lineTo(size.width(), size.height());
    path.closeSubpath();
    p.fillPath(path, colour);
}

// A skyline of flat towers on the ground line `base`, some with a stripe of windows.
void skyline(QPainter& p, QSize size, QRandomGenerator& random, double base, QColor colour)
{
    // Ground line in pixels; every tower is filled from above it down to the canvas bottom.
    const int ground = int(size.height() * base);
    // Starting at -20 lets the first tower begin off the left edge. The loop ends once x passes
    // the right edge, and it always advances because width is at least size.width() / 24.
    for (int x = -20; x < size.width();) {
        // For a 1280 px canvas: 53 plus 0-105 px wide.
        const int width = size.width() / 24 + int(random.bounded(size.width() / 12));
        // For an 800 px canvas: 100 plus 0-265 px tall.
        const int height = size.height() / 8 + int(random.bounded(size.height() / 3));
        p.fillRect(QRect(x, ground - height, width, size.height() - ground + height), colour);
        // About one tower in three gets a lighter stripe of windows.
        if (random.bounded(3) == 0)
            p.fillRect(QRect(x + width / 4, ground - height + height / 8, width / 2, height / 10), colour.lighter(130));
        // A gap of 0-31 px between towers on a 1280 px canvas.
        x += width + int(random.bounded(size.width() / 40));
    }
}

// Each pixel the mean of `length` pixels along `angle` degrees: the smear of a camera
// moved while its shutter was open.
QImage smeared(const QImage& source, int length, double angle)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    std::vector<QPoint> steps;
    for (int k = 0; k < length; ++k) {
        // Offsets are centred on the pixel: length 5 gives t from -2 to 2.
        const double t = k - (length - 1) / 2.0;
        // The angle is in degrees; offsets are rounded to whole pixels, so short smears at shallow
        // angles may repeat the same pixel.
        steps.emplace_back(int(std::lround(t * std::cos(angle * M_PI / 180))), int(std::lround(t * std::sin(angle * M_PI / 180))));
    }
    const int w = image.width(), h = image.height();
    QImage out(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0;
            for (const QPoint step : steps) {
                // Clamping repeats the edge pixels for samples that fall outside the image.
                const QRgb c = reinterpret_cast<const QRgb*>(image.constScanLine(std::clamp(y + step.y(), 0, h - 1)))
                    [std::clamp(x + step.x(), 0, w - 1)];
                r += qRed(c), g += qGreen(c), b += qBlue(c);
            }
            // Integer mean of the samples. length must be at least 1, or this divides by zero. The
            // cost is width x height x length reads.
            line[x] = qRgb(r / length, g / length, b / length);
        }
    }
    return out;
}

} // namespace

// Two landscapes each of sand dunes and of a city, on a 1280 x 800 canvas.
QList<Drawn> flatGraphics()
{
    QList<Drawn> drawn;
    const QSize size(1280, 800);
    for (quint32 n = 1; n <= 2; ++n) {
        for (const bool city : {false, true}) {
            // Seeds 100, 107, 200 and 207 give each picture its own palette and shapes.
            QRandomGenerator random(100 * n + (city ? 7 : 0));
            const int hue = int(random.bounded(360));
            // Sky in a random hue, with saturation 60-119 and value 235.
            QImage image = blank(size, QColor::fromHsv(hue, 60 + int(random.bounded(60)), 235));
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            // The sun is shifted 40 degrees in hue from the sky.
            p.setBrush(QColor::fromHsv((hue + 40) % 360, 90, 250));
            const double sunRadius = size.height() * (0.08 + random.bounded(0.06));
            p.drawEllipse(QPointF(size.width() * (0.15 + random.bounded(0.7)), size.height() * (0.15 + random.bounded(0.2))),
                          sunRadius, sunRadius);
            for (int layer = 0; layer < 4; ++layer) {
                // Layers take the sky's opposite hue, stepping 12 degrees each; saturation rises
                // and value falls from 200 to 80, so nearer layers are darker.
                const QColor colour = QColor::fromHsv((hue + 180 + 12 * layer) % 360, 90 + 30 * layer, 200 - 40 * layer);
                // Ground lines at 0.45, 0.58, 0.71 and 0.84 of the height, painted back to front
                // so nearer layers cover farther ones.
                const double base = 0.45 + 0.13 * layer;
                // The city replaces only the second layer with towers; the others stay ridges.
                if (city && layer == 1)
                    skyline(p, size, random, base, colour);
                else
                    ridge(p, size, random, base, colour);
            }
            const QString name = (city ? QStringLiteral("city-") : QStringLiteral("dunes-")) + QString::number(n);
            drawn.append({QStringLiteral("flat graphic"), name, image});
        }
    }
    return drawn;
}

QList<Drawn> blurredPhotographs(const QList<Drawn>& photos)
{
    QList<Drawn> drawn;
    int n = 0;
    for (const Drawn& photo : photos) {
        const QImage large = photo.image.scaled(photo.image.size() * 3, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Each photo is enlarged threefold and smeared over a twelfth of its new width. A 640 px
        // wide photo becomes 1920 px with a 160 px smear.
        drawn.append({QStringLiteral("blurred"), QStringLiteral("blurred-") + photo.name,
                      smeared(large, large.width() / 12, 10 + 25 * n++)});
    }
    return drawn;
}

QList<QImage> shakenBurst(const QImage& picture)
{
    QList<QImage> frames;
    // Three shots: unchanged, then two with small opposite shifts and turns of ±1 degree.
    // Exposures of 1.12 and 0.88 brighten and darken them.
    const struct
    {
        double dx, dy, degrees, exposure;
    } shots[] = {{0, 0, 0, 1.0}, {0.02, -0.015, 1, 1.12}, {-0.018, 0.02, -1, 0.88}};
    // Each frame cut to the middle of the scene that every frame's turn and shift fill.
    const QSize frame = picture.size() * 0.9;
    for (const auto& shot : shots) {
        QImage turned(frame, QImage::Format_RGB32);
        QPainter p(&turned);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(frame.width() / 2.0, frame.height() / 2.0);
        p.rotate(shot.degrees);
        // Places the picture's centre, offset by the shot's shift, at the frame's centre after the
        // turn.
        p.translate(-picture.width() / 2.0 + shot.dx * picture.width(), -picture.height() / 2.0 + shot.dy * picture.height());
        p.drawImage(0, 0, picture);
        // Ends painting before tinted() reads the frame.
        p.end();
        frames.append(tinted(turned, shot.exposure, shot.exposure, shot.exposure));
    }
    return frames;
}

QList<Drawn> pages()
{
    QList<Drawn> drawn;
    // Two of each of nine page kinds. Each kind uses its own seed decade (11-12, 21-22 and so on),
    // so no two pages share text.
    for (quint32 n = 1; n <= 2; ++n) {
        const QString suffix = u'-' + QString::number(n);
        drawn.append({QStringLiteral("letterhead"), QStringLiteral("letterhead") + suffix,
                      letter(10 + n, english, QStringLiteral("Harbour Legal LLP"))});
        drawn.append({QStringLiteral("invoice"), QStringLiteral("invoice") + suffix, invoice(20 + n)});
        drawn.append({QStringLiteral("form"), QStringLiteral("form") + suffix, filledForm(30 + n)});
        drawn.append({QStringLiteral("spreadsheet"), QStringLiteral("spreadsheet") + suffix, spreadsheet(40 + n)});
        drawn.append({QStringLiteral("slide"), QStringLiteral("slide") + suffix, slide(50 + n, false)});
        drawn.append({QStringLiteral("slidebar"), QStringLiteral("slidebar") + suffix, slide(60 + n, true)});
        drawn.append({QStringLiteral("receipt"), QStringLiteral("receipt") + suffix, receipt(70 + n)});
        drawn.append({QStringLiteral("cyrillic"), QStringLiteral("cyrillic") + suffix,
                      letter(80 + n, russian, QStringLiteral("Бюро переводов"))});
        drawn.append({QStringLiteral("greek"), QStringLiteral("greek") + suffix,
                      letter(90 + n, greek, QStringLiteral("Γραφείο Μεταφράσεων"))});
    }
    return drawn;
}

QList<Drawn> screens()
{
    // Three dark terminal windows without line numbers and three light editor windows with them.
    return {
        {QStringLiteral("terminal"), QStringLiteral("terminal-ls-1"), window(QStringLiteral("ada@desk: ~"), listing(1, QStringLiteral("Documents")), true, false)},
        {QStringLiteral("terminal"), QStringLiteral("terminal-ls-2"), window(QStringLiteral("ada@desk: ~"), listing(2, QStringLiteral("Downloads")), true, false)},
        {QStringLiteral("terminal"), QStringLiteral("terminal-make"), window(QStringLiteral("ada@desk: ~"), build(3), true, false)},
        {QStringLiteral("editor"), QStringLiteral("editor-1"), window(QStringLiteral("main.cpp — Editor"), code(4), false, true)},
        {QStringLiteral("editor"), QStringLiteral("editor-2"), window(QStringLiteral("main.cpp — Editor"), code(5), false, true)},
        {QStringLiteral("editor"), QStringLiteral("editor-3"), window(QStringLiteral("main.cpp — Editor"), code(6), false, true)},
    };
}

QList<Photographed> photographed(const QImage& page, quint32 seed)
{
    QRandomGenerator random(seed);
    // The turn is 2 to 4 degrees, either way.
    const double turn = (random.bounded(2) != 0 ? 1 : -1) * (2.0 + random.bounded(2.0));
    // Each distortion alone, then all of them chained in this order: shadow, warm light, desk,
    // turn, crop, enlarge, JPEG 60. Sharing seed and turn makes the chained version reuse the same
    // shadow, desk and angle.
    return {
        {QStringLiteral("shadow"), shadowed(page, seed)},
        {QStringLiteral("warm light"), warmLight(page)},
        {QStringLiteral("on a desk"), onDesk(page, seed)},
        {QStringLiteral("turned"), turnedBy(page, turn)},
        {QStringLiteral("margins cropped"), marginsCropped(page)},
        {QStringLiteral("phone size"), phoneSized(page)},
        {QStringLiteral("JPEG 60"), encoded(page, 60)},
        {QStringLiteral("all at once"),
         encoded(phoneSized(marginsCropped(turnedBy(onDesk(warmLight(shadowed(page, seed)), seed), turn))), 60)},
    };
}

QList<QImage> burst(const QImage& photo, bool moving)
{
    QList<QImage> frames;
    // dx is at least 2 px and dy at least 1 px; a 1280 x 800 photo gives 12 and 5.
    const int dx = std::max(2, photo.width() / 100), dy = std::max(1, photo.height() / 150);
    // Frames shrink by 3 x dx and 3 x dy so that the largest offset stays inside: for 1280 px, 24
    // + 1244 = 1268 px.
    const QSize frame(photo.width() - 3 * dx, photo.height() - 3 * dy);
    const double exposure[] = {1.0, 1.06, 0.95};
    for (int i = 0; i < 3; ++i) {
        // The frame moves right by dx each shot while its vertical offset alternates between 0 and
        // dy.
        QImage shot = photo.copy(QRect(QPoint(i * dx, (i % 2) * dy), frame));
        if (moving && i > 0) {
            // A subject a sixth of the picture across walks a few of its widths along.
            const QRect subject(frame.width() * 2 / 5, frame.height() / 3, frame.width() / 6, frame.height() / 3);
            const QImage body = shot.copy(subject);
            QPainter p(&shot);
            // The copy is pasted half its width further right in each later frame: by w/2 in frame
            // 1 and by w in frame 2.
            p.drawImage(subject.topLeft() + QPoint(i * subject.width() / 2, 0), body);
        }
        // Exposures of 1.0, 1.06 and 0.95 make the frames differ slightly in brightness.
        frames.append(tinted(shot, exposure[i], exposure[i], exposure[i]));
    }
    return frames;
}

} // namespace DrawnPictures
