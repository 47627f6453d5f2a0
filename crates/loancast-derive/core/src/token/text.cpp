/*
 * Keeps a string's bytes in a buffer inside the object or in a heap block of its own, with `data_`
 * pointing at the one in use. Appending past the capacity goes through `grow`, and `take` moves
 * the contents of one text into another. A zero byte follows the last character and is not counted
 * in the capacity.
 */
#include "loancast/token/text.hpp"

#include <cstring>
#include <new>

namespace loancast::token {

// `size_` stays as it was: `append` adds the tail's length and writes the new terminator.
void Text::grow(std::size_t n, Str tail) {
    // At least double, so that appending a byte at a time is linear.
    const std::size_t doubled = 2 * capacity();
    const std::size_t cap = n > doubled ? n : doubled;
    char* fresh = static_cast<char*>(::operator new(cap + 1));
    std::memcpy(fresh, data_, size_ + 1);
    if (!tail.empty()) std::memcpy(fresh + size_, tail.data(), tail.size());
    release();
    data_ = fresh;
    cap_ = cap;
}

// Frees nothing held here, so a heap block must be released first; `o` is left empty and local.
void Text::take(Text& o) noexcept {
    size_ = o.size_;
    if (o.is_local()) {
        data_ = local_;
        std::memcpy(local_, o.local_, o.size_ + 1);
    } else {
        data_ = o.data_;
        cap_ = o.cap_;
        o.data_ = o.local_;
    }
    o.size_ = 0;
    o.local_[0] = '\0';
}

void Text::release() noexcept {
    if (!is_local()) ::operator delete(data_);
}

Text& Text::append(Str s) {
    if (s.empty()) return *this;
    if (size_ + s.size() > capacity()) {
        grow(size_ + s.size(), s);  // `s` may lie in the buffer that growing frees
    } else if (!s.empty()) {        // an empty view may have no bytes at all
        std::memmove(data_ + size_, s.data(), s.size());
    }
    size_ += s.size();
    data_[size_] = '\0';
    return *this;
}

void Text::assign(Str s) {
    if (s.size() > capacity()) {
        Text made(s);
        *this = static_cast<Text&&>(made);
        return;
    }
    if (!s.empty()) std::memmove(data_, s.data(), s.size());
    size_ = s.size();
    data_[size_] = '\0';
}

void Text::insert(std::size_t at, Str s) {
    reserve(size_ + s.size());
    // `at` is at most `size_`, and `s` lies outside this text. The extra byte is the terminator:
    // putting `xy` at 1 in `abc` moves 3 bytes from 1 to 3.
    std::memmove(data_ + at + s.size(), data_ + at, size_ - at + 1);
    if (!s.empty()) std::memcpy(data_ + at, s.data(), s.size());
    size_ += s.size();
}

Text operator+(Str a, Str b) {
    Text out;
    out.reserve(a.size() + b.size());
    out.append(a);
    out.append(b);
    return out;
}

}  // namespace loancast::token
