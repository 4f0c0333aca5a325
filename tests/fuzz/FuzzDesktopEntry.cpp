#include "FuzzInput.h"

#include "platform/formats/DesktopEntry.h"
#include "startup/LaunchWrappers.h"

#include <QFileInfo>

// Any bytes, read as an autostart entry: its command line split into arguments, and
// the launch wrappers looked through as the startup verdict does (a bounded number
// of times).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const DesktopEntry::Entry entry = DesktopEntry::parse(fuzzBytes(data, size));
    if (!entry.exec)
        return 0;
    QStringList command = DesktopEntry::splitExec(*entry.exec);
    for (int depth = 0; depth < 16 && !command.isEmpty(); ++depth) {
        std::optional<QStringList> wrapped = LaunchWrappers::wrappedCommand(QFileInfo(command.first()).fileName(), command);
        if (!wrapped)
            break;
        command = std::move(*wrapped);
    }
    return 0;
}
