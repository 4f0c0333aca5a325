#pragma once

#include "platform/desktop/UserDefaults.h"
#include "removal/Exclusions.h"

// The user defaults and the never-touch list, as the app makes them once; both read
// the store in the test's home at every call.
struct TestSettings
{
    UserDefaults defaults;
    Exclusions exclusions{defaults};
};

// The test program's own settings: one pair serves every test, since each call
// reads the home the test runs in.
inline TestSettings& testSettings()
{
    static TestSettings settings;
    return settings;
}
