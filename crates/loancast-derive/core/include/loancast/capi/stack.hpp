// A stack sized for the input. The core recurses as deep as its input nests; a proc macro may
// run on a thread of 2 MiB (rustc's cross-thread strategy, rust-analyzer), so input nested
// deeper than the caller's stack allows is done on a thread of its own, with a stack reserved
// for what that input can need: under an address-space limit (`ulimit -v`) a fixed large
// reservation would leave too little for rustc itself.
#pragma once

#include <cstddef>

namespace loancast {

// How deep groups and syntax may nest for a call to run on the caller's stack. Real items nest
// a few levels, so deeper input, done again on a thread of its own, is rare.
inline constexpr std::size_t shallow_depth = 24;

// The stack one level of nesting (a group, or a level of syntax) takes at most in this build of
// the core, and a floor for what a call takes besides. Measured on the worst shape, nested
// parentheses, where each level is one tree: 3.0 KiB with g++ -Og as cargo builds the core,
// 2.9 KiB at -O3, 6.9 KiB with clang -Og; unoptimised 10.6 KiB (g++) and 12.7 KiB (clang);
// 22.5 KiB under ASan, 6.9 KiB under TSan. tests/cpp/stack_test.cpp holds each build to these.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LOANCAST_SANITIZED_FRAMES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LOANCAST_SANITIZED_FRAMES 1
#endif
#endif
#if defined(LOANCAST_SANITIZED_FRAMES)
inline constexpr std::size_t stack_per_level = 28 * 1024;
inline constexpr std::size_t stack_floor = 4096 * 1024;
#elif !defined(__OPTIMIZE__)
inline constexpr std::size_t stack_per_level = 16 * 1024;
inline constexpr std::size_t stack_floor = 1024 * 1024;
#elif defined(__clang__)
inline constexpr std::size_t stack_per_level = 10 * 1024;
inline constexpr std::size_t stack_floor = 1024 * 1024;
#else
inline constexpr std::size_t stack_per_level = 4 * 1024;
inline constexpr std::size_t stack_floor = 1024 * 1024;
#endif

// The most a call reserves: enough for the full limits (token::max_group_depth and
// syntax::max_nesting together) in any build of the core, which capi.cpp checks.
inline constexpr std::size_t deep_stack_bytes =
    sizeof(void*) >= 8 ? std::size_t{1} << 30 : std::size_t{256} << 20;

// The stack for input that nests at most `levels` deep, groups and syntax counted together:
// from stack_floor up to deep_stack_bytes.
constexpr std::size_t stack_for(std::size_t levels) noexcept {
    return levels >= (deep_stack_bytes - stack_floor) / stack_per_level
               ? deep_stack_bytes
               : stack_floor + levels * stack_per_level;
}

// How deep input may nest, groups and syntax counted together, to run on `bytes` of stack.
constexpr std::size_t levels_within(std::size_t bytes) noexcept {
    return bytes <= stack_floor ? 0 : (bytes - stack_floor) / stack_per_level;
}

// The bytes of the calling thread's stack below the caller's frame, less a margin for what the
// system may push there; 0 where the platform cannot tell.
std::size_t stack_left() noexcept;

// Runs `work(context)` on a new thread with a stack of `bytes` and waits for it. `work` must
// not throw. False, with `work` not run, when the thread cannot be made.
bool run_on_own_stack(std::size_t bytes, void (*work)(void*), void* context) noexcept;

}  // namespace loancast
