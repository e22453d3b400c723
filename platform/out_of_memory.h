// What both hosts' terminal sessions do when memory was refused where no
// fatal error report could catch it: the report they write plainly, and
// how they tell that case from any other end by an uncaught exception.
// Inside the host layer only.
#pragma once

#include <exception>
#include <new>
#include <string_view>

#include "platform/run_errors.h"

namespace OutOfMemory {

inline constexpr std::string_view Report = "Error 7 at pgm-ctr: 501\r\n";
static_assert(ErrorNumber::OutOfMemory == 7 && PgmCtr::OutOfMemory == 501);

// True when the exception being handled (in a terminate handler) is
// std::bad_alloc.
inline bool IsTheEnding() {
    const std::exception_ptr thrown = std::current_exception();
    if (!thrown) return false;
    try {
        std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
    }
    return false;
}

}  // namespace OutOfMemory
