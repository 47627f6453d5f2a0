// Owned text: the texts of tokens and names, and messages.
//
// The core's own rather than std::string: <string> brings in allocators, iterators, streams'
// character traits and, in C++20, the definitions of every member the core calls, and parsing
// it was the costliest part of compiling the core after the core itself. Text has the part of
// std::string's interface the core uses, with the same meaning: contiguous bytes followed by a
// '\0', a deep copy, and short texts (most names) kept in the object itself, with no
// allocation. It converts to std::string_view, and through it compares with any text.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string_view>

namespace loancast::token {

class Text {
public:
    Text() noexcept { local_[0] = '\0'; }
    Text(std::string_view s) : Text() { append(s); }
    Text(const char* s) : Text(std::string_view(s)) {}
    Text(const char* first, const char* last)
        : Text(std::string_view(first, static_cast<std::size_t>(last - first))) {}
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
    Text& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    Text& operator=(const char* s) { return *this = std::string_view(s); }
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

    std::string_view view() const noexcept { return {data_, size_}; }
    operator std::string_view() const noexcept { return view(); }
    // Also to any other string type made from a pointer and a length (std::string, for the
    // tools and tests), without naming it here.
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
    Text& append(std::string_view s);
    Text& append(const char* p, std::size_t n) { return append(std::string_view(p, n)); }
    Text& operator+=(std::string_view s) { return append(s); }
    Text& operator+=(char c) {
        push_back(c);
        return *this;
    }
    // The bytes become those of `s`, which may be part of this text.
    void assign(std::string_view s);
    void assign(const char* p, std::size_t n) { assign(std::string_view(p, n)); }
    // `s` written before the byte at `at`; `s` may not be part of this text.
    void insert(std::size_t at, std::string_view s);

    std::size_t find(std::string_view s, std::size_t from = 0) const noexcept { return view().find(s, from); }
    std::size_t find(char c, std::size_t from = 0) const noexcept { return view().find(c, from); }
    bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
    bool ends_with(std::string_view s) const noexcept { return view().ends_with(s); }
    std::string_view substr(std::size_t at, std::size_t n = npos) const { return view().substr(at, n); }

    static constexpr std::size_t npos = std::string_view::npos;

    // Found through a Text argument only; one candidate for every mix of Text, string_view and
    // literal, so no comparison is ambiguous.
    friend bool operator==(std::string_view a, std::string_view b) noexcept {
        return a.size() == b.size() && a.compare(b) == 0;
    }
    friend Text operator+(std::string_view a, std::string_view b) { return joined(a, b); }
    // For the tools and tests; defined with the printing of tokens (print.cpp).
    friend std::ostream& operator<<(std::ostream& out, const Text& t);

private:
    static constexpr std::size_t local_capacity = 15;

    bool is_local() const noexcept { return data_ == local_; }
    // Room for `n` bytes (more than now), the bytes kept.
    void grow(std::size_t n);
    // Takes `o`'s bytes; this text holds none. `o` is left empty.
    void take(Text& o) noexcept;
    void release() noexcept;
    static Text joined(std::string_view a, std::string_view b);

    char* data_ = local_;
    std::size_t size_ = 0;
    union {
        std::size_t cap_;
        char local_[local_capacity + 1];
    };
};

}  // namespace loancast::token
