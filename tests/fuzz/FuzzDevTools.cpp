#include "FuzzInput.h"

#include "devtools/DevReaders.h"

// Any bytes, read as the developer tools' outputs: the runtime JSON of simctl,
// Docker's disk-usage lines and verbose JSON, Homebrew's clean-up dry run. (The
// device list is left out: it measures the folders it names, a walk of the whole
// disk for "/".)
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QString text = QString::fromUtf8(bytes);
    DevReaders::runtimes(bytes);
    DevReaders::dockerRows(text);
    DevDockerState docker;
    DevReaders::readDockerVerbose(bytes, docker);
    DevReaders::brewDryRun(QStringLiteral("/usr/local/bin/brew"), text, 1);
    return 0;
}
