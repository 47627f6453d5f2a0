#include "loancast/token/list.hpp"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace loancast::token::detail {

namespace {

void* allocate(std::size_t n, const ElementOps& ops) {
    if (n > SIZE_MAX / ops.size) throw std::bad_alloc();
    return ::operator new(n* ops.size);
}

char* at(void* data, std::size_t i, const ElementOps& ops) { return static_cast<char*>(data) + i * ops.size; }

// The capacity for `n` elements where `cap` is too small: at least double, so that appending
// one element at a time is linear.
std::size_t grown(std::size_t cap, std::size_t n) {
    const std::size_t doubled = cap < 4 ? 8 : 2 * cap;
    return n > doubled ? n : doubled;
}

}  // namespace

void RawList::reserve_raw(std::size_t n, const ElementOps& ops) {
    if (n <= cap_) return;
    const std::size_t cap = grown(cap_, n);
    void* fresh = allocate(cap, ops);
    if (data_) {
        ops.relocate(fresh, data_, size_);
        ::operator delete(data_);
    }
    data_ = fresh;
    cap_ = cap;
}

void RawList::copy_raw(const RawList& other, const ElementOps& ops) {
    void* fresh = allocate(other.size_, ops);
    try {
        ops.copy(fresh, other.data_, other.size_);
    } catch (...) {
        ::operator delete(fresh);
        throw;
    }
    data_ = fresh;
    size_ = cap_ = other.size_;
}

void RawList::release(const ElementOps& ops) noexcept {
    ops.destroy(data_, size_);
    ::operator delete(data_);
    data_ = nullptr;
    size_ = cap_ = 0;
}

void* RawList::open_gap(std::size_t pos, std::size_t n, const ElementOps& ops) {
    if (pos == size_ && size_ + n <= cap_) {
        size_ += n;
        return at(data_, pos, ops);
    }
    // Elements only move down or into another buffer (relocate's one direction), so a gap
    // before the end takes a fresh buffer: inserting before the end is rare in the core.
    const std::size_t cap = size_ + n <= cap_ ? cap_ : grown(cap_, size_ + n);
    void* fresh = allocate(cap, ops);
    if (data_) {
        ops.relocate(fresh, data_, pos);
        ops.relocate(at(fresh, pos + n, ops), at(data_, pos, ops), size_ - pos);
        ::operator delete(data_);
    }
    data_ = fresh;
    cap_ = cap;
    size_ += n;
    return at(data_, pos, ops);
}

void RawList::close_gap(std::size_t from, std::size_t to, const ElementOps& ops) noexcept {
    ops.destroy(at(data_, from, ops), to - from);
    ops.relocate(at(data_, from, ops), at(data_, to, ops), size_ - to);
    size_ -= to - from;
}

void RawList::grow_zeroed(std::size_t n, const ElementOps& ops) {
    if (n == size_) return;
    reserve_raw(n, ops);
    std::memset(at(data_, size_, ops), 0, (n - size_) * ops.size);
    size_ = n;
}

void RawList::out_of_range() { throw std::out_of_range("List::at"); }

void RawList::steal(RawList& other) noexcept {
    data_ = other.data_;
    size_ = other.size_;
    cap_ = other.cap_;
    other.data_ = nullptr;
    other.size_ = other.cap_ = 0;
}

}  // namespace loancast::token::detail
