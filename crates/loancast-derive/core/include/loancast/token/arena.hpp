// The memory of one call: blocks taken from the heap as the call needs them and all given back
// at once when the arena goes, so that what lives in it needs no destructor of its own.
//
// Lists made with an arena keep their elements in it (list.hpp). Nothing in an arena is freed
// before the arena: a list that grows leaves its old buffer behind, which at least doubling
// keeps to less than the list's final size. What a call allocates is therefore linear in its
// input, as what it keeps alive is. An arena belongs to one call on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "loancast/token/text.hpp"

namespace loancast::token {

class Arena {
public:
    // The alignment of an allocation unless asked otherwise: enough for any of the core's types.
    static constexpr std::size_t alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

    Arena() noexcept = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena();

    // `n` bytes (n > 0) aligned to `align` (a power of two, at most `alignment`);
    // std::bad_alloc when the heap has no room.
    void* allocate(std::size_t n, std::size_t align = alignment);
    // A copy of `s`'s bytes: a token's or a name's text, which lives as long as the call.
    Str copy(Str s);
    // A T made in the arena from `args`; it is never destroyed, so T needs no destructor.
    template <class T, class... A>
    T* make(A&&... args) {
        static_assert(std::is_trivially_destructible_v<T> && alignof(T) <= alignment);
        return ::new (allocate(sizeof(T), alignof(T))) T(static_cast<A&&>(args)...);
    }
    // Grows the arena's latest allocation, `p` of `old` bytes, to `n` bytes where it stands,
    // when its block has the room; false otherwise, and nothing changes.
    bool extend(void* p, std::size_t old, std::size_t n) noexcept;
    // Bytes taken from the heap so far, for tests and benchmarks.
    std::size_t reserved() const noexcept { return reserved_; }

private:
    struct Block;
    void* allocate_slow(std::size_t n);

    Block* blocks_ = nullptr;  // the current block first; each links to the one before
    char* next_ = nullptr;     // the free room of the current block
    char* end_ = nullptr;
    char* last_ = nullptr;  // the latest allocation, which may grow in place
    std::size_t reserved_ = 0;
};

inline void* Arena::allocate(std::size_t n, std::size_t align) {
    const std::uintptr_t at =
        (reinterpret_cast<std::uintptr_t>(next_) + (align - 1)) & ~std::uintptr_t{align - 1};
    char* p = reinterpret_cast<char*>(at);
    if (next_ && p <= end_ && n <= static_cast<std::size_t>(end_ - p)) {
        last_ = p;
        next_ = p + n;
        return p;
    }
    return allocate_slow(n);
}

inline Str Arena::copy(Str s) {
    if (s.empty()) return {};
    auto* p = static_cast<char*>(allocate(s.size(), 1));
    std::memcpy(p, s.data(), s.size());
    return Str(p, s.size());
}

}  // namespace loancast::token
