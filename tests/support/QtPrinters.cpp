#include "QtPrinters.h"

#include <QDateTime>
#include <QDebug>
#include <QUrl>
#include <QVariant>

void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << '"' << b.toStdString() << '"';
}

void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[';
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", " : "") << '"' << l[i].toStdString() << '"';
    *os << ']';
}

void PrintTo(const QUrl& url, std::ostream* os)
{
    *os << "QUrl(\"" << url.toString().toStdString() << "\")";
}

// ISO time with milliseconds and the zone, so that times a millisecond or a zone apart differ.
void PrintTo(const QDateTime& time, std::ostream* os)
{
    if (!time.isValid()) {
        *os << "QDateTime(invalid)";
        return;
    }
    *os << "QDateTime(" << time.toString(Qt::ISODateWithMs).toStdString() << ' '
        << time.timeZoneAbbreviation().toStdString() << ')';
}

// The type and the value as qDebug writes them: QVariant(int, 5).
void PrintTo(const QVariant& value, std::ostream* os)
{
    QString text;
    QDebug(&text).nospace() << value;
    *os << text.toStdString();
}
