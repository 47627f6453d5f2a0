// Checks of the core's own consistency. A failed check is a fault of the core, never of the
// input: it unwinds to the C ABI (or the command-line tool), which ends the derive with
// "internal error in loancast: WHAT" instead of aborting the compiler. Checks stay in every
// build; this header is light enough for every other one to include.
#pragma once

namespace loancast {

// Throws the internal error `what` (a fixed text naming the failed check).
[[noreturn]] void internal_error(const char* what);

}  // namespace loancast

#define LOANCAST_CHECK(cond, what) ((cond) ? static_cast<void>(0) : ::loancast::internal_error(what))
