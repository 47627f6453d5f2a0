// Text, borrowed and owned: Str, a run of bytes someone else owns (what std::string_view is),
// and Text, the texts of tokens and names, and messages (what std::string is).
//
// The core's own rather than the standard's: <string> and <string_view> bring in allocators,
// iterators, character traits, ranges and, in C++20, the definitions of every member the core
// calls, and parsing them cost the core's compile more than any of its sources. Each has the
// part of the standard type's interface the core uses, with the same meaning. A Text holds
// contiguous bytes followed by a '\0', copies deeply, and keeps short texts (most names) in the
// object itself, with no allocation. Both convert to any string type made from a pointer and a
// length, such as the tools' std::string and std::string_view, and every mix of the two
// compares and joins.
#pragma once

#include <cstddef>
#include <cstring>
#include <iosfwd>
#include <type_traits>
#include <utility>

#include "loancast/token/check.hpp"

namespace loancast::token {

class Str {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    constexpr Str() noexcept = default;
    constexpr Str(const char* p, std::size_t n) noexcept : data_(p), size_(n) {}
    constexpr Str(const char* s) noexcept : data_(s), size_(length(s)) {}
    // From any string type with contiguous bytes (std::string, std::string_view, Text).
    template <class S,
              class = std::enable_if_t<
                  std::is_convertible_v<decltype(std::declval<const S&>().data()), const char*>>,
              class = decltype(std::size_t{std::declval<const S&>().size()})>
    constexpr Str(const S& s) noexcept : data_(s.data()), size_(s.size()) {}
    // To any string type made from a pointer and a length, without naming it here.
    template <class S, class = decltype(S(static_cast<const char*>(nullptr), std::size_t{}))>
    constexpr operator S() const {
        return S(data_, size_);
    }

    constexpr const char* data() const noexcept { return data_; }
    constexpr std::size_t size() const noexcept { return size_; }
    constexpr bool empty() const noexcept { return size_ == 0; }
    constexpr const char* begin() const noexcept { return data_; }
    constexpr const char* end() const noexcept { return data_ + size_; }
    constexpr const char& operator[](std::size_t i) const noexcept { return data_[i]; }
    constexpr const char& front() const noexcept { return data_[0]; }
    constexpr const char& back() const noexcept { return data_[size_ - 1]; }

    constexpr void remove_prefix(std::size_t n) noexcept {
        data_ += n;
        size_ -= n;
    }
    constexpr void remove_suffix(std::size_t n) noexcept { size_ -= n; }
    // From `at` (at most the size), at most `n` bytes.
    constexpr Str substr(std::size_t at, std::size_t n = npos) const {
        LOANCAST_CHECK(at <= size_, "Str::substr: start past the end");
        return Str(data_ + at, n < size_ - at ? n : size_ - at);
    }
    constexpr std::size_t find(char c, std::size_t from = 0) const noexcept {
        if (from >= size_) return npos;
        if (!std::is_constant_evaluated()) {
            const void* at = std::memchr(data_ + from, c, size_ - from);
            return at ? static_cast<std::size_t>(static_cast<const char*>(at) - data_) : npos;
        }
        for (std::size_t i = from; i < size_; ++i)
            if (data_[i] == c) return i;
        return npos;
    }
    constexpr std::size_t find(Str s, std::size_t from = 0) const noexcept {
        if (s.empty()) return from <= size_ ? from : npos;
        for (std::size_t i = find(s.data_[0], from); i != npos && s.size_ <= size_ - i;
             i = find(s.data_[0], i + 1))
            if (same(data_ + i, s.data_, s.size_)) return i;
        return npos;
    }
    constexpr bool starts_with(Str s) const noexcept {
        return s.size_ <= size_ && same(data_, s.data_, s.size_);
    }
    constexpr bool ends_with(Str s) const noexcept {
        return s.size_ <= size_ && same(data_ + size_ - s.size_, s.data_, s.size_);
    }
    // Negative, zero or positive as this text sorts before, with or after `s`, byte by byte.
    constexpr int compare(Str s) const noexcept {
        const std::size_t n = size_ < s.size_ ? size_ : s.size_;
        if (!std::is_constant_evaluated()) {
            const int c = n == 0 ? 0 : std::memcmp(data_, s.data_, n);
            if (c != 0) return c < 0 ? -1 : 1;
            return size_ < s.size_ ? -1 : size_ > s.size_ ? 1 : 0;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const auto a = static_cast<unsigned char>(data_[i]);
            const auto b = static_cast<unsigned char>(s.data_[i]);
            if (a != b) return a < b ? -1 : 1;
        }
        return size_ < s.size_ ? -1 : size_ > s.size_ ? 1 : 0;
    }

private:
    friend constexpr bool operator==(Str a, Str b) noexcept;

    static constexpr std::size_t length(const char* s) noexcept {
        if (!std::is_constant_evaluated()) return std::strlen(s);
        std::size_t n = 0;
        while (s[n] != '\0') ++n;
        return n;
    }
    static constexpr bool same(const char* a, const char* b, std::size_t n) noexcept {
        if (!std::is_constant_evaluated()) return n == 0 || std::memcmp(a, b, n) == 0;
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

class Text {
public:
    Text() noexcept { local_[0] = '\0'; }
    Text(Str s) : Text() { append(s); }
    Text(const char* s) : Text(Str(s)) {}
    Text(const char* first, const char* last) : Text(Str(first, static_cast<std::size_t>(last - first))) {}
    Text(const Text& o) : Text(o.view()) {}
    Text(Text&& o) noexcept { take(o); }
    Text& operator=(const Text& o) {
        if (this != &o) assign(o.view());
        return *this;
    }
    Text& operator=(Text&& o) noexcept {
        if (this != &o) {
            release();
            take(o);
        }
        return *this;
    }
    Text& operator=(Str s) {
        assign(s);
        return *this;
    }
    Text& operator=(const char* s) { return *this = Str(s); }
    ~Text() { release(); }

    const char* data() const noexcept { return data_; }
    char* data() noexcept { return data_; }
    const char* c_str() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    std::size_t capacity() const noexcept { return is_local() ? local_capacity : cap_; }
    char& operator[](std::size_t i) noexcept { return data_[i]; }
    const char& operator[](std::size_t i) const noexcept { return data_[i]; }
    char& front() noexcept { return data_[0]; }
    const char& front() const noexcept { return data_[0]; }
    char& back() noexcept { return data_[size_ - 1]; }
    const char& back() const noexcept { return data_[size_ - 1]; }
    char* begin() noexcept { return data_; }
    char* end() noexcept { return data_ + size_; }
    const char* begin() const noexcept { return data_; }
    const char* end() const noexcept { return data_ + size_; }

    Str view() const noexcept { return {data_, size_}; }
    operator Str() const noexcept { return view(); }
    // As Str's: to std::string and the like.
    template <class S, class = decltype(S(static_cast<const char*>(nullptr), std::size_t{}))>
    operator S() const {
        return S(data_, size_);
    }

    // Room for `n` bytes in all.
    void reserve(std::size_t n) {
        if (n > capacity()) grow(n);
    }
    void clear() noexcept {
        size_ = 0;
        data_[0] = '\0';
    }
    void push_back(char c) {
        if (size_ == capacity()) grow(size_ + 1);
        data_[size_] = c;
        data_[++size_] = '\0';
    }
    void pop_back() noexcept { data_[--size_] = '\0'; }
    // `s` may be part of this text.
    Text& append(Str s);
    Text& append(const char* p, std::size_t n) { return append(Str(p, n)); }
    Text& operator+=(Str s) { return append(s); }
    Text& operator+=(char c) {
        push_back(c);
        return *this;
    }
    // The bytes become those of `s`, which may be part of this text.
    void assign(Str s);
    void assign(const char* p, std::size_t n) { assign(Str(p, n)); }
    // `s` written before the byte at `at`; `s` may not be part of this text.
    void insert(std::size_t at, Str s);

    std::size_t find(Str s, std::size_t from = 0) const noexcept { return view().find(s, from); }
    std::size_t find(char c, std::size_t from = 0) const noexcept { return view().find(c, from); }
    bool starts_with(Str s) const noexcept { return view().starts_with(s); }
    bool ends_with(Str s) const noexcept { return view().ends_with(s); }
    Str substr(std::size_t at, std::size_t n = npos) const { return view().substr(at, n); }

    static constexpr std::size_t npos = Str::npos;

private:
    static constexpr std::size_t local_capacity = 15;

    bool is_local() const noexcept { return data_ == local_; }
    // Room for `n` bytes (more than now), the bytes kept and `tail` written after them (the
    // size is the caller's to update). `tail` may lie in the old buffer, freed after the copy.
    void grow(std::size_t n, Str tail = {});
    // Takes `o`'s bytes; this text holds none. `o` is left empty.
    void take(Text& o) noexcept;
    void release() noexcept;

    char* data_ = local_;
    std::size_t size_ = 0;
    union {
        std::size_t cap_;
        char local_[local_capacity + 1];
    };
};

// One of each for every mix of Str, Text, literals and the tools' strings (ADL finds them
// through a Str or Text argument), so no comparison is ambiguous.
constexpr bool operator==(Str a, Str b) noexcept {
    return a.size() == b.size() && Str::same(a.data(), b.data(), a.size());
}
constexpr bool operator<(Str a, Str b) noexcept { return a.compare(b) < 0; }
Text operator+(Str a, Str b);
// For the tools and tests; defined with the printing of tokens (print.cpp).
std::ostream& operator<<(std::ostream& out, Str s);

}  // namespace loancast::token
