#include "FuzzInput.h"

#include "privacy/IniFile.h"
#include "privacy/JsonFile.h"

// Any bytes, read as a browser's INI file (profiles.ini) and as the privacy scans'
// tolerant JSON (preferences, manifests, add-on registers, message catalogues).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    IniFile::parse(bytes);
    JsonFile::parse(bytes);
    return 0;
}
