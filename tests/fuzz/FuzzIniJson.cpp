#include "FuzzInput.h"

#include "platform/desktop/UserFolders.h"
#include "privacy/IniFile.h"
#include "privacy/JsonFile.h"

// Any bytes, read as a browser's INI file (profiles.ini), as the privacy scans'
// tolerant JSON (preferences, manifests, add-on registers, message catalogues) and as
// the desktop's list of user folders (user-dirs.dirs).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    IniFile::parse(bytes);
    JsonFile::parse(bytes);
    UserFolders::namedIn(bytes, "PICTURES");
    return 0;
}
