#include "FuzzInput.h"

#include "platform/formats/DesktopEntry.h"
#include "startup/InterpreterArguments.h"
#include "startup/Interpreters.h"
#include "startup/LaunchWrappers.h"

#include <QFileInfo>

// Any bytes, read as an autostart entry: its command line split into arguments (%c
// and %k put in), the launch wrappers looked through as the startup verdict does (a
// bounded number of times), and what is left read by every interpreter family.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const DesktopEntry::Entry entry = DesktopEntry::parse(fuzzBytes(data, size));
    QStringList command = DesktopEntry::command(entry, QStringLiteral("/home/u/.config/autostart/x.desktop"));
    for (int depth = 0; depth < 16 && !command.isEmpty(); ++depth) {
        std::optional<LaunchWrappers::Command> wrapped =
            LaunchWrappers::wrapped(QFileInfo(command.first()).fileName(), command);
        if (!wrapped || wrapped->unreadable)
            break;
        command = std::move(wrapped->command);
    }
    if (command.isEmpty())
        return 0;
    for (const Interpreters::Family& family : Interpreters::families())
        InterpreterArguments::read(family.grammar, command);
    return 0;
}
