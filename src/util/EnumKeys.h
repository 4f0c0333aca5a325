#pragma once

#include <QList>
#include <QMetaEnum>
#include <QString>

#include <optional>

// A Q_ENUM read through its meta-object: its values in declaration order and its
// enumerators' names as text.
namespace EnumKeys {

// Every value of `E`, each made into a `T` (a class that wraps the enum).
template <class E, class T = E>
QList<T> values()
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    QList<T> all;
    all.reserve(meta.keyCount());
    for (int i = 0; i < meta.keyCount(); ++i)
        all.append(T(E(meta.value(i))));
    return all;
}

// The enumerator's name.
template <class E>
QString key(E value)
{
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(int(value)));
}

// The value whose enumerator is named exactly `name`; nothing for any other text.
template <class E>
std::optional<E> fromKey(const QString& name)
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        if (name == QLatin1String(meta.key(i)))
            return E(meta.value(i));
    }
    return std::nullopt;
}

} // namespace EnumKeys
