// What the lexer and the short-text scanners (scan.cpp) share of Rust's lexical grammar: text
// read by code point, comments, and literals with the checks rustc makes on them. The derive
// needs only the scanners, so the whole lexer is compiled for the tools alone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "loancast/token/text.hpp"
#include "xid.hpp"

namespace loancast::lexer::detail {

inline constexpr char32_t end_of_text = 0xFFFFFFFF;

inline bool is_whitespace(char32_t c) {
    // Unicode Pattern_White_Space.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0x200E || c == 0x200F || c == 0x2028 ||
           c == 0x2029;
}

inline bool is_id_start(char32_t c) { return c == '_' || token::detail::is_xid_start(c); }
inline bool is_id_continue(char32_t c) { return token::detail::is_xid_continue(c); }
inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// A short text made in place (a number, a character as a message shows it): no allocation, and
// nothing to destroy when a call after it throws.
struct Shown {
    char buf[24];
    std::uint8_t n = 0;

    token::Str view() const { return {buf, n}; }
    void add(char c) { buf[n++] = c; }
    void add_number(std::uint64_t v, unsigned base);
};

Shown decimal(std::uint64_t v);
// A character as rustc shows it in messages: printable ASCII as is, anything else escaped.
Shown describe(char32_t c);

// A text read by code point. Offsets past the end read as byte 0 and end_of_text.
struct Source {
    token::Str s;

    unsigned char byte(std::size_t at) const { return at < s.size() ? static_cast<unsigned char>(s[at]) : 0; }
    // The code point at byte `off`; the text is valid UTF-8.
    char32_t at(std::size_t off) const;
    std::size_t next(std::size_t off) const;
    // The end of the identifier starting at `off`.
    std::size_t eat_ident(std::size_t off) const;
    // End of the block comment opening at `lo`, or npos when it is unterminated.
    std::size_t block_comment_end(std::size_t lo) const;
    // 0: plain comment, 1: outer doc, 2: inner doc; `lo` starts `//` or `/*`.
    int doc_style(std::size_t lo) const;
    std::size_t line_end(std::size_t from) const;
};

enum class Scanned : std::uint8_t { none, literal, lifetime, error };

// What starts at some offset of a text: a literal, a lifetime, an error in either, or none.
struct Scan {
    Scanned kind = Scanned::none;
    // A literal: one past its suffix. A lifetime: one past its name.
    std::size_t end = 0;
    // An error: the message (in place: the scanners' messages are short, and most callers only
    // ask whether there is one) and the part of the text it is about.
    char message[128];
    std::uint8_t message_size = 0;
    std::size_t lo = 0;
    std::size_t hi = 0;

    token::Str text() const { return {message, message_size}; }
};

// The token starting at `lo` when it is a literal (a number, a character, byte, string, byte
// string or C string literal, raw or not, with its suffix) or a lifetime, decided and checked as
// rustc does: `kind` none when it is neither.
Scan scan_literal(const Source& src, std::size_t lo);

}  // namespace loancast::lexer::detail
