/*
 * A value type that wraps one Module::Case. Q_GADGET and Q_ENUM give the cases meta-object keys,
 * which serve as the module ids. The metatype declaration lets a Module travel inside a QVariant.
 */
#pragma once

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <array>
#include <optional>

// The fifteen screens of the app with their titles, symbols and colours.
class Module
{
    Q_GADGET

public:
    // The enumerators' names are the modules' ids.
    enum Case {
        smartScan, cleanup, largeFiles, dozozEdor, duplicates, uninstaller, performance,
        startup, privacy, hardware, updater, devtools, similarPhotos, history, settings
    };
    Q_ENUM(Case)

    constexpr Module() : m_case(smartScan) {}
    // The implicit conversions in both directions let a Module be used directly in a switch on
    // Case and built straight from an enumerator.
    constexpr Module(Case c) : m_case(c) {}
    constexpr operator Case() const { return m_case; }

    static std::optional<Module> fromRawValue(const QString& raw);
    static const QList<Module>& allCases();
    static const QList<QList<Module>>& groups();

    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString title() const;
    QString icon() const;
    QColor tint() const;
    std::array<QColor, 3> gradient() const;

private:
    Case m_case;
};

Q_DECLARE_METATYPE(Module)
