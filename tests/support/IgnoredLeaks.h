#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// What this thread allocates while it lives is no leak to the leak checker:
// for what a Qt library itself never frees (Qt 6.4's own file dialog keeps
// the icons it draws past the end of the process). Keep the scope to the
// library's part.
class IgnoredLeaks
{
public:
    IgnoredLeaks()
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
    }
    ~IgnoredLeaks()
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    IgnoredLeaks(const IgnoredLeaks &) = delete;
    IgnoredLeaks &operator=(const IgnoredLeaks &) = delete;
};
