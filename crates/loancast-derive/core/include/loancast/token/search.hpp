// Binary search over a sorted table, for the core's few lookup tables (keywords, Unicode
// ranges, a request's long literals) without <algorithm>, whose header alone costs the core's
// compile more than its uses are worth.
#pragma once

#include <cstddef>

namespace loancast::token {

// The first index in [0, n) at which `before(i)` is false, or n; `before` must be true on a
// prefix of the indices and false after it (the table is sorted by what it tests).
template <class Before>
constexpr std::size_t partition_point(std::size_t n, Before before) {
    std::size_t lo = 0;
    std::size_t hi = n;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (before(mid)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

}  // namespace loancast::token
