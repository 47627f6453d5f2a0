#include "loancast/token/list.hpp"

#include <cstdint>
#include <cstring>
#include <new>

#include "loancast/token/check.hpp"

namespace loancast::token::detail {

namespace {

char* at(void* data, std::size_t i, const ElementOps& ops) { return static_cast<char*>(data) + i * ops.size; }
const char* at(const void* data, std::size_t i, const ElementOps& ops) {
    return static_cast<const char*>(data) + i * ops.size;
}

// The capacity for `n` elements where `cap` is too small: at least double, so that appending
// one element at a time is linear (and what a list in an arena leaves behind is less than it
// holds).
std::size_t grown(std::size_t cap, std::size_t n) {
    // A capacity of 0 to 3 becomes 8, and 8 becomes 16; a request for 100 from capacity 8 gets
    // exactly 100.
    const std::size_t doubled = cap < 4 ? 8 : 2 * cap;
    return n > doubled ? n : doubled;
}

// Sizes and capacities are 32-bit, which keeps a list to three words.
std::uint32_t narrow(std::size_t n) {
    if (n > UINT32_MAX) throw std::bad_alloc();
    return static_cast<std::uint32_t>(n);
}

}  // namespace

void relocate_run(void* dst, void* src, std::size_t n, const ElementOps& ops) noexcept {
    if (n == 0) return;
    if (!ops.relocate) {
        std::memmove(dst, src, n * ops.size);
        return;
    }
    // Ascending order matters when close_gap slides a tail down over itself: each target slot has
    // been vacated before it is written.
    for (std::size_t i = 0; i < n; ++i) ops.relocate(at(dst, i, ops), at(src, i, ops));
}

void copy_run(void* dst, const void* src, std::size_t n, const ElementOps& ops, CopyOne copy) {
    if (n == 0) return;
    if (!copy) {
        std::memcpy(dst, src, n * ops.size);
        return;
    }
    std::size_t i = 0;
    try {
        for (; i < n; ++i) copy(at(dst, i, ops), at(src, i, ops));
    } catch (...) {
        // Only the i finished copies exist; the element whose copy threw must not be destroyed.
        destroy_run(dst, i, ops);
        throw;
    }
}

void destroy_run(void* p, std::size_t n, const ElementOps& ops) noexcept {
    if (!ops.destroy) return;
    for (std::size_t i = 0; i < n; ++i) ops.destroy(at(p, i, ops));
}

void* RawList::take(std::size_t n, const ElementOps& ops) {
    LOANCAST_CHECK(arena_ || !ops.arena_only, "List: a list of these elements grows only in an arena");
    narrow(n);
    if (n > SIZE_MAX / ops.size) throw std::bad_alloc();
    return arena_ ? arena_->allocate(n * ops.size) : ::operator new(n* ops.size);
}

void RawList::give_back(void* p) noexcept {
    if (!arena_) ::operator delete(p);
}

bool RawList::extend(std::size_t n, const ElementOps& ops) noexcept {
    if (!arena_ || n > UINT32_MAX || n > SIZE_MAX / ops.size) return false;
    if (!arena_->extend(data_, cap_ * ops.size, n * ops.size)) return false;
    cap_ = static_cast<std::uint32_t>(n);
    return true;
}

void RawList::reserve_raw(std::size_t n, const ElementOps& ops) {
    if (n <= cap_) return;
    const std::size_t cap = grown(cap_, n);
    if (extend(cap, ops)) return;
    void* fresh = take(cap, ops);
    if (data_) {
        relocate_run(fresh, data_, size_, ops);
        give_back(data_);
    }
    data_ = fresh;
    cap_ = narrow(cap);
}

void RawList::copy_raw(const RawList& other, const ElementOps& ops, CopyOne copy) {
    void* fresh = take(other.size_, ops);
    try {
        copy_run(fresh, other.data_, other.size_, ops, copy);
    } catch (...) {
        give_back(fresh);
        throw;
    }
    data_ = fresh;
    size_ = cap_ = other.size_;
}

void RawList::release(const ElementOps& ops) noexcept {
    destroy_run(data_, size_, ops);
    give_back(data_);
    data_ = nullptr;
    size_ = cap_ = 0;
}

void* RawList::open_gap(std::size_t pos, std::size_t n, const ElementOps& ops) {
    if (pos == size_ && size_ + n <= cap_) {
        size_ += static_cast<std::uint32_t>(n);
        return at(data_, pos, ops);
    }
    // Elements only move down or into another buffer (relocate's one direction), so a gap
    // before the end takes a fresh buffer: inserting before the end is rare in the core.
    if (pos == size_ && extend(grown(cap_, size_ + n), ops)) {
        size_ += narrow(n);
        return at(data_, pos, ops);
    }
    const std::size_t cap = size_ + n <= cap_ ? cap_ : grown(cap_, size_ + n);
    void* fresh = take(cap, ops);
    if (data_) {
        relocate_run(fresh, data_, pos, ops);
        relocate_run(at(fresh, pos + n, ops), at(data_, pos, ops), size_ - pos, ops);
        give_back(data_);
    }
    data_ = fresh;
    cap_ = narrow(cap);
    size_ += static_cast<std::uint32_t>(n);
    return at(data_, pos, ops);
}

void RawList::close_gap(std::size_t from, std::size_t to, const ElementOps& ops) noexcept {
    destroy_run(at(data_, from, ops), to - from, ops);
    relocate_run(at(data_, from, ops), at(data_, to, ops), size_ - to, ops);
    size_ -= static_cast<std::uint32_t>(to - from);
}

void RawList::grow_zeroed(std::size_t n, const ElementOps& ops) {
    if (n == size_) return;
    reserve_raw(n, ops);
    std::memset(at(data_, size_, ops), 0, (n - size_) * ops.size);
    size_ = static_cast<std::uint32_t>(n);
}

void* RawList::append_slot(Pending& moved_from, const ElementOps& ops) {
    const std::size_t cap = grown(cap_, size_ + std::size_t{1});
    // Grown in place, the elements stay where they are: the caller appends as to room left.
    if (extend(cap, ops)) return at(data_, size_, ops);
    void* fresh = take(cap, ops);
    moved_from = Pending{true, data_, cap_};
    data_ = fresh;
    cap_ = static_cast<std::uint32_t>(cap);
    return at(data_, size_, ops);
}

void RawList::commit_append(const Pending& moved_from, const ElementOps& ops) noexcept {
    relocate_run(data_, moved_from.data, size_, ops);
    give_back(moved_from.data);
    ++size_;
}

void RawList::cancel_append(const Pending& moved_from) noexcept {
    if (!moved_from.fresh) return;
    give_back(data_);
    data_ = moved_from.data;
    cap_ = static_cast<std::uint32_t>(moved_from.cap);
}

// An index past the end is the core's own fault, reported as a failed check is.
void RawList::out_of_range() { internal_error("List::at: index past the end"); }

void RawList::steal(RawList& other) noexcept {
    data_ = other.data_;
    size_ = other.size_;
    cap_ = other.cap_;
    arena_ = other.arena_;
    other.data_ = nullptr;
    other.size_ = other.cap_ = 0;
}

}  // namespace loancast::token::detail
