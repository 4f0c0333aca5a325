#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// env -S TEXT: the text split into arguments as env itself splits it. Blanks separate
// arguments; single quotes keep everything but \\ and \'; double quotes and bare text
// take the escapes \" \' \\ \# \$ \_ \f \n \r \t \v, \_ being a blank inside double
// quotes and a separator outside; \c outside quotes ends the text, and so does a "#"
// that begins an argument. Nothing when env would refuse the text (an unknown escape,
// a quote left open) and when it names a variable (${NAME}), whose value at login is
// not known here.
namespace EnvSplit {

std::optional<QStringList> split(const QString& text);

} // namespace EnvSplit
