#pragma once

// The three sections of the developer clean-up's result list, in display order.
enum class DevSection { projects, xcode, caches };
