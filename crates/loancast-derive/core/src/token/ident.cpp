/*
 * Decides which texts are Rust identifiers, raw ones included, on top of a strict UTF-8 decoder
 * and range tables for characters outside ASCII. ASCII is settled by direct comparison, without
 * decoding or a table search.
 */
#include <cstddef>

#include "loancast/token/search.hpp"
#include "loancast/token/text.hpp"
#include "loancast/token/token.hpp"
#include "xid.hpp"

namespace loancast::token {

namespace detail {

namespace {
struct XidRange {
    char32_t lo, hi;
};
#include "xid_tables.inc"

// The binary search needs the table sorted with no overlaps. `at == N` means that `c` lies beyond
// the last range.
template <std::size_t N>
bool in_ranges(const XidRange (&table)[N], char32_t c) {
    // First range whose upper end is >= c; c is in the table iff that range starts at or before c.
    const std::size_t at = partition_point(N, [&](std::size_t i) { return table[i].hi < c; });
    return at < N && table[at].lo <= c;
}
}  // namespace

// `_` is not a start character here; is_plain_ident allows it separately.
bool is_xid_start(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return in_ranges(xid_start_ranges, c);
}

bool is_xid_continue(char32_t c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    return in_ranges(xid_continue_ranges, c);
}

// Returns the number of bytes read, or 0 at the end of the text and for malformed input. `out` is
// written only on success.
std::size_t decode_utf8(token::Str text, std::size_t at, char32_t& out) {
    const std::size_t n = text.size();
    if (at >= n) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(at);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t len;
    char32_t c;
    char32_t min;
    // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to the 0 below.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, c = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, c = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (n - at < len) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned char b = byte(at + i);
        if ((b & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        c = (c << 6) | (b & 0x3F);
    }
    // `min` rejects overlong forms: E0 80 80 decodes to 0, below 0x800. Surrogates such as ED A0
    // 80 (0xD800) are refused as well.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    out = c;
    return len;
}

bool is_valid_utf8(token::Str text) {
    char32_t c = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Nearly all of it is ASCII.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = decode_utf8(text, i, c);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

}  // namespace detail

namespace {
bool is_plain_ident(token::Str text) {
    // Empty text would otherwise skip the loop and count as valid.
    if (text.empty()) return false;
    std::size_t i = 0;
    bool first = true;
    while (i < text.size()) {
        // ASCII without decoding: nearly every name is.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            if (!is_ascii_ident_char(text[i], first)) return false;
            first = false;
            ++i;
            continue;
        }
        char32_t c;
        const std::size_t len = detail::decode_utf8(text, i, c);
        if (len == 0) return false;
        if (first ? !(c == '_' || detail::is_xid_start(c)) : !detail::is_xid_continue(c)) return false;
        first = false;
        i += len;
    }
    return true;
}
}  // namespace

bool is_path_segment_keyword(token::Str name) {
    return name == "crate" || name == "self" || name == "super" || name == "Self";
}

bool can_be_raw(token::Str name) { return name != "_" && !is_path_segment_keyword(name); }

bool is_valid_ident(token::Str text) {
    // A bare `r#` is too short for this branch and is judged as a plain name.
    if (text.size() > 2 && text.substr(0, 2) == "r#") {
        const token::Str name = text.substr(2);
        return can_be_raw(name) && is_plain_ident(name);
    }
    return is_plain_ident(text);
}

}  // namespace loancast::token
