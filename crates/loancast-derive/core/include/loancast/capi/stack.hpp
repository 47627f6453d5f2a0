// A stack sized for the deepest input. The core recurses as deep as its input nests; a proc
// macro may run on a thread of 2 MiB (rustc's cross-thread strategy, rust-analyzer), so input
// nested deeper than the caller's stack allows is done on a thread of its own.
#pragma once

#include <cstddef>

namespace loancast {

// How deep groups and syntax may nest for a call to run on the caller's stack. Real items nest
// a few levels, so deeper input, done again on a thread of its own, is rare.
inline constexpr std::size_t shallow_depth = 24;

// Enough for the full limits (token::max_group_depth, syntax::max_nesting) in any build of the
// core, unoptimised and sanitised included. Only the pages the work touches are used.
inline constexpr std::size_t deep_stack_bytes =
    sizeof(void*) >= 8 ? std::size_t{1} << 30 : std::size_t{256} << 20;

// Runs `work(context)` on a new thread with a stack of `bytes` and waits for it. `work` must
// not throw. False, with `work` not run, when the thread cannot be made.
bool run_on_own_stack(std::size_t bytes, void (*work)(void*), void* context) noexcept;

}  // namespace loancast
