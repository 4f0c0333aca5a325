#pragma once

#include <gtest/gtest-printers.h>

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

class QDateTime;
class QUrl;
class QVariant;

// Readable failure messages for Qt types in EXPECT_EQ and friends.
void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const QByteArray& b, std::ostream* os);
void PrintTo(const QStringList& l, std::ostream* os);
void PrintTo(const QUrl& url, std::ostream* os);
void PrintTo(const QDateTime& time, std::ostream* os);
void PrintTo(const QVariant& value, std::ostream* os);

// A set's elements in sorted order, so that two failures print alike.
template<class T>
void PrintTo(const QSet<T>& set, std::ostream* os)
{
    std::vector<std::string> elements;
    for (const T& element : set)
        elements.push_back(::testing::PrintToString(element));
    std::sort(elements.begin(), elements.end());
    *os << '{';
    for (size_t i = 0; i < elements.size(); ++i)
        *os << (i ? ", " : "") << elements[i];
    *os << '}';
}
