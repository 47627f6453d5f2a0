// Literals and lifetimes as rustc lexes and checks them, and the short texts the derive reads
// as tokens: a literal's text from the wire, a path in a helper attribute's string.
#include "loancast/token/scan.hpp"

#include <cstdint>
#include <initializer_list>

#include "source.hpp"

namespace loancast::lexer {

namespace detail {

// Digits come out lowest first, so they are buffered and then added in reverse; the do-while makes
// 0 print as `0`. The base must be 10 to 16: a 64-bit value has at most 20 decimal digits, which
// fills the buffer exactly, and the digit table ends at `f`.
void Shown::add_number(std::uint64_t v, unsigned base) {
    char digits[20];
    int k = 0;
    do {
        digits[k++] = "0123456789abcdef"[v % base];
        v /= base;
    } while (v != 0);
    while (k > 0) add(digits[--k]);
}

Shown decimal(std::uint64_t v) {
    Shown out;
    out.add_number(v, 10);
    return out;
}

Shown describe(char32_t c) {
    Shown out;
    if (c >= 0x20 && c <= 0x7E) {
        out.add(static_cast<char>(c));
    } else if (c == '\t' || c == '\r' || c == '\n') {
        out.add('\\');
        out.add(c == '\t' ? 't' : c == '\r' ? 'r' : 'n');
    } else {
        out.add('\\');
        out.add('u');
        out.add('{');
        out.add_number(static_cast<std::uint32_t>(c), 16);
        out.add('}');
    }
    return out;
}

// Reading at or past the end gives `end_of_text`, so callers can look ahead without a bounds
// check. ASCII is answered directly and only other bytes go through the UTF-8 decoder, which
// expects `off` on the first byte of a character.
char32_t Source::at(std::size_t off) const {
    if (off >= s.size()) return end_of_text;
    if (static_cast<unsigned char>(s[off]) < 0x80) return static_cast<char32_t>(s[off]);
    char32_t c = end_of_text;
    token::detail::decode_utf8(s, off, c);
    return c;
}

// The length comes from the lead byte alone: 0xC3 is below 0xE0, so the step is 2. This holds only
// for valid UTF-8 with `off` on a character boundary; on a continuation byte the step would be
// wrong. At the end it stays at the end.
std::size_t Source::next(std::size_t off) const {
    if (off >= s.size()) return s.size();
    const unsigned char b = byte(off);
    const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    return off + len;
}

// The first character is skipped without a test, so callers check `is_id_start` before calling.
std::size_t Source::eat_ident(std::size_t off) const {
    off = next(off);
    while (is_id_continue(at(off))) off = next(off);
    return off;
}

std::size_t Source::block_comment_end(std::size_t lo) const {
    std::size_t depth = 1;
    for (std::size_t p = lo + 2; p < s.size();) {
        if (s[p] == '/' && byte(p + 1) == '*') {
            ++depth;
            p += 2;
        } else if (s[p] == '*' && byte(p + 1) == '/') {
            p += 2;
            if (--depth == 0) return p;
        } else {
            ++p;
        }
    }
    return token::Str::npos;
}

int Source::doc_style(std::size_t lo) const {
    const unsigned char c = byte(lo + 2);
    if (c == '!') return 2;
    if (byte(lo + 1) == '/') return c == '/' && byte(lo + 3) != '/' ? 1 : 0;
    return c == '*' && byte(lo + 3) != '*' && byte(lo + 3) != '/' ? 1 : 0;
}

// The offset is that of the newline itself, not past it; a last line without one ends at the end
// of the text.
std::size_t Source::line_end(std::size_t from) const {
    const std::size_t nl = s.find('\n', from);
    return nl == token::Str::npos ? s.size() : nl;
}

namespace {

// Gives -1 for anything that is not a hex digit, so callers test the sign before using the value.
int hex_value(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// The kind selects both the rules and the wording of errors: `character` and `byte` hold exactly
// one item, `byte` and `byte_str` take no character beyond ASCII, and `c_str` refuses NUL in any
// spelling.
enum class Quoted : std::uint8_t { character, byte, str, byte_str, c_str };

// One literal or lifetime from `lo_` on; the rules mirror rustc_lexer, and the checks after
// them the ones rustc_parse makes while cooking the token.
class LiteralScanner {
public:
    // The source is held by reference and must outlive the scanner.
    LiteralScanner(const Source& src, std::size_t lo) : src_(src), s_(src.s), lo_(lo) {}

    // Dispatches on the first byte or two. The results of the scanning methods are ignored here
    // because each leaves its outcome in `out_`; where no literal or lifetime starts, `out_` is
    // returned as it was constructed.
    Scan run() {
        const std::size_t lo = lo_;
        const unsigned char b = byte(lo);
        const unsigned char b1 = byte(lo + 1);
        switch (b) {
            case '\'':
                quote();
                break;
            case '"':
                string_literal(lo + 1, Quoted::str);
                break;
            // `r##"` and `r#"` go on to the raw string, as neither `#` nor a quote can start a
            // name. `r#1` goes there too and is reported for the character found in place of the
            // quote.
            case 'r':
                // `r#name` is a raw identifier.
                if ((b1 == '#' && !is_id_start(at(lo + 2))) || b1 == '"') raw_string(lo + 1, Quoted::str);
                break;
            case 'b':
                if (b1 == '\'') {
                    char_literal(lo + 2, Quoted::byte);
                } else if (b1 == '"') {
                    string_literal(lo + 2, Quoted::byte_str);
                } else if (b1 == 'r' && (byte(lo + 2) == '"' || byte(lo + 2) == '#')) {
                    raw_string(lo + 2, Quoted::byte_str);
                }
                break;
            case 'c':
                if (b1 == '"') {
                    string_literal(lo + 2, Quoted::c_str);
                } else if (b1 == 'r' && (byte(lo + 2) == '"' || byte(lo + 2) == '#')) {
                    raw_string(lo + 2, Quoted::c_str);
                }
                break;
            default:
                if (is_digit(b)) number();
                break;
        }
        return out_;
    }

private:
    const Source& src_;
    token::Str s_;
    std::size_t lo_;
    Scan out_;

    unsigned char byte(std::size_t at) const { return src_.byte(at); }
    char32_t at(std::size_t off) const { return src_.at(off); }
    std::size_t next(std::size_t off) const { return src_.next(off); }
    std::size_t eat_ident(std::size_t off) const { return src_.eat_ident(off); }
    // Gives `off` back unchanged when no suffix follows, so callers can use the result as the end
    // either way.
    std::size_t eat_suffix(std::size_t off) const { return is_id_start(at(off)) ? eat_ident(off) : off; }

    // The message is joined into the result, from pieces the callers hold without owning them
    // (the longest message is about 110 characters).
    bool fail(std::initializer_list<token::Str> message, std::size_t lo, std::size_t hi) {
        // Text is appended without resetting the size, so a scan must stop at its first failure: a
        // second call would join two messages. Characters beyond the buffer are dropped. An error
        // sets the range `lo` to `hi` but not `end`, and the result is false so that callers can
        // return it directly.
        out_.kind = Scanned::error;
        for (token::Str part : message) {
            for (char c : part) {
                if (out_.message_size < sizeof out_.message) out_.message[out_.message_size++] = c;
            }
        }
        out_.lo = lo;
        out_.hi = hi;
        return false;
    }
    bool fail(const char* message, std::size_t lo, std::size_t hi) {
        return fail({token::Str(message)}, lo, hi);
    }

    bool lifetime(std::size_t end) {
        out_.kind = Scanned::lifetime;
        out_.end = end;
        return true;
    }

    // The suffix (if any) after a literal ending at `end`.
    bool finish_literal(std::size_t end) {
        const std::size_t hi = eat_suffix(end);
        // Only a lone underscore is refused: `"a"_` fails, while `"a"_x` keeps `_x` as its suffix.
        if (hi == end + 1 && s_[end] == '_') return fail("underscore literal suffix is not allowed", end, hi);
        out_.kind = Scanned::literal;
        out_.end = hi;
        return true;
    }

    // `'` starts a lifetime or label, or a character literal; decided as rustc does.
    bool quote() {
        const std::size_t lo = lo_;
        const std::size_t p = lo + 1;
        const char32_t first = at(p);
        const std::size_t p2 = next(p);
        // The range test must come before the cast, which keeps just the low byte: U+0130 would
        // otherwise turn into 0x30, the digit 0.
        const bool starts_with_number = first < 0x80 && is_digit(static_cast<unsigned char>(first));
        // A quote right after the first character means a character literal, so `'a'` is one and
        // `'a` is a lifetime. A leading digit is let through as well, so that `'1a` gets the
        // message about lifetimes instead of one about an unterminated literal.
        const bool can_be_lifetime = at(p2) != '\'' && (is_id_start(first) || starts_with_number);
        if (!can_be_lifetime) return char_literal(p, Quoted::character);

        if (first == 'r' && at(p2) == '#' && is_id_start(at(p2 + 1))) {
            const std::size_t hi = eat_ident(p2 + 1);
            if (byte(hi) == '\'') return finish_char(p, hi, Quoted::character);  // `'r#a'`
            const token::Str name = s_.substr(p2 + 1, hi - p2 - 1);
            if (!token::can_be_raw(name)) return fail({"`", name, "` cannot be a raw lifetime"}, lo, hi);
            return lifetime(hi);
        }
        std::size_t q = next(p);
        while (is_id_continue(at(q))) q = next(q);
        if (byte(q) == '\'') return finish_char(p, q, Quoted::character);  // `'ab'`: a (bad) char literal
        // The quoted part of the message starts at `lo` and so includes the `'`. A name starting
        // with a digit is left to the next check, whose message fits it better.
        if (byte(q) == '#' && !starts_with_number) {
            return fail({"prefix `", s_.substr(lo, q - lo), "` is unknown"}, lo, q);
        }
        if (starts_with_number) return fail("lifetimes cannot start with a number", lo, q);
        return lifetime(q);
    }

    // A char or byte literal whose contents start at `body`; finds the closing quote like rustc.
    bool char_literal(std::size_t body, Quoted kind) {
        const std::size_t lo = lo_;
        std::size_t p = body;
        // One character followed by a quote is taken at once, ahead of the loop's stop conditions:
        // `'/'` is accepted, and `'''` reaches the content check, which asks for an escape. A
        // backslash is excluded because in `'\''` the second quote belongs to the escape.
        if (at(next(p)) == '\'' && byte(p) != '\\') return finish_char(body, next(p), kind);
        while (true) {
            const unsigned char c = byte(p);
            // Giving up at a slash or a line's end keeps a stray quote from swallowing the code
            // after it: `b'ab // c` is reported as unterminated up to the first slash. A newline
            // directly before a quote does not stop the search, so that literal is judged by its
            // contents.
            if (p >= s_.size() || c == '/' || (c == '\n' && byte(p + 1) != '\'')) break;
            if (c == '\'') return finish_char(body, p, kind);
            // A backslash takes the next character with it, so an escaped quote does not close the
            // literal.
            p = c == '\\' ? next(next(p)) : next(p);
        }
        return fail(kind == Quoted::byte ? "unterminated byte constant" : "unterminated character literal",
                    lo, p);
    }

    bool finish_char(std::size_t body, std::size_t close_quote, Quoted kind) {
        if (!check_quoted(body, close_quote, kind)) return false;
        return finish_literal(close_quote + 1);
    }

    bool string_literal(std::size_t body, Quoted kind) {
        const std::size_t lo = lo_;
        std::size_t p = body;
        while (true) {
            if (p >= s_.size()) {
                return fail(kind == Quoted::str        ? "unterminated double quote string"
                            : kind == Quoted::byte_str ? "unterminated double quote byte string"
                                                       : "unterminated C string",
                            lo, s_.size());
            }
            const char c = s_[p];
            if (c == '"') break;
            // Only an escaped backslash or quote has to be skipped as a pair, since no other
            // escape can affect where the string closes. In `"a\\"` the two backslashes go
            // together and the last quote closes. Stepping by bytes is enough, because no byte of
            // a multi-byte UTF-8 character equals a quote or backslash.
            p += c == '\\' && (byte(p + 1) == '\\' || byte(p + 1) == '"') ? 2 : 1;
        }
        if (!check_quoted(body, p, kind)) return false;
        return finish_literal(p + 1);
    }

    // `hashes` is where the `#`s (or the opening quote) of a raw string start.
    bool raw_string(std::size_t hashes, Quoted kind) {
        const std::size_t lo = lo_;
        std::size_t p = hashes;
        while (byte(p) == '#') ++p;
        // This count decides which quote closes the string; with no `#` the first quote does.
        const std::size_t n_hashes = p - hashes;
        if (p >= s_.size()) return fail("unterminated raw string", lo, s_.size());
        if (s_[p] != '"') {
            return fail({"found invalid character; only `#` is allowed in raw string delimitation: ",
                         describe(at(p)).view()},
                        p, next(p));
        }
        const std::size_t body = p + 1;
        std::size_t close_quote;
        std::size_t end;
        for (std::size_t from = body;;) {
            close_quote = s_.find('"', from);
            if (close_quote == token::Str::npos) return fail("unterminated raw string", lo, s_.size());
            // A quote followed by too few `#`s is content, and the search resumes after them. In
            // `r##"a"#b"##` the quote after `a` has one `#` of the two needed, so the one after
            // `b` closes. Counting stops at `n_hashes`, so further `#`s are left to the next
            // token.
            std::size_t k = 0;
            while (k < n_hashes && byte(close_quote + 1 + k) == '#') ++k;
            end = close_quote + 1 + k;
            if (k == n_hashes) break;
            from = end;
        }
        // Checked once the end is known, so that the error covers the whole literal and a missing
        // end is reported first.
        if (n_hashes > 255) {
            return fail(
                {"too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but found ",
                 decimal(n_hashes).view()},
                lo, end);
        }
        // Raw contents have no escapes, so a backslash is an ordinary byte here. CR passes only as
        // part of CRLF; one directly before the closing quote is bare.
        for (std::size_t q = body; q < close_quote; ++q) {
            const unsigned char c = byte(q);
            if (c == '\r' && byte(q + 1) != '\n') return fail("bare CR not allowed in raw string", q, q + 1);
            if (kind == Quoted::byte_str && c >= 0x80) {
                return fail("non-ASCII character in raw byte string literal", q, next(q));
            }
            if (kind == Quoted::c_str && c == 0) {
                return fail("null characters in C string literals are not supported", q, q + 1);
            }
        }
        return finish_literal(end);
    }

    // Moves `p` past digits and `_`s (hex digits when `hex`, an exponent's sign first when
    // `sign`); true when there was a digit.
    bool eat_digits(std::size_t& p, bool hex, bool sign = false) const {
        if (sign && (byte(p) == '-' || byte(p) == '+')) ++p;
        bool any = false;
        for (;; ++p) {
            const unsigned char c = byte(p);
            // An underscore is passed over but does not count as a digit, so `0x_` still has no
            // digits.
            if (c == '_') continue;
            if (!(hex ? hex_value(c) >= 0 : is_digit(c))) break;
            any = true;
        }
        return any;
    }

    // Mirrors rustc_lexer's number rule; the checks after it are the ones rustc makes on the token.
    bool number() {
        const std::size_t lo = lo_;
        std::size_t p = lo + 1;
        int base = 10;
        bool empty_int = false;
        bool is_float = false;
        bool empty_exponent = false;
        // Set when nothing after `p` may be read as a fraction or exponent: the prefix had no
        // digits, or a lone `0` is followed by something else, as in `0u8`.
        bool done = false;
        if (s_[lo] == '0') {
            const unsigned char c = byte(p);
            if (c == 'b' || c == 'o' || c == 'x') {
                base = c == 'b' ? 2 : c == 'o' ? 8 : 16;
                ++p;
                // For base 2 and 8 this takes any decimal digit, so `0b12` stays one token and the
                // check further down can point at the `2`. In hex `e` is a digit, so `0x1e5` is an
                // integer and not a float with an exponent.
                if (!eat_digits(p, base == 16)) empty_int = done = true;
            } else if (is_digit(c) || c == '_') {
                eat_digits(p, false);
            } else if (c != '.' && c != 'e' && c != 'E') {
                done = true;
            }
        } else {
            eat_digits(p, false);
        }
        if (!done) {
            const unsigned char c = byte(p);
            // `1..2`, `1.foo()` and `1._x` keep the integer; `1.` alone is a float.
            if (c == '.' && byte(p + 1) != '.' && !is_id_start(at(p + 1))) {
                ++p;
                is_float = true;
                // An exponent after the point needs a digit in between: `1.5e3` is one float,
                // while in `1.e3` the `e` can start a name, so the integer `1` ends before the
                // point.
                if (is_digit(byte(p))) {
                    eat_digits(p, false);
                    if (byte(p) == 'e' || byte(p) == 'E') {
                        ++p;
                        // The sign is consumed even without digits after it, so `1e+` is one token
                        // with an empty exponent.
                        empty_exponent = !eat_digits(p, false, true);
                    }
                }
            } else if (c == 'e' || c == 'E') {
                ++p;
                is_float = true;
                empty_exponent = !eat_digits(p, false, true);
            }
        }
        // The suffix is included so that errors about the number cover the whole token; `p` stays
        // before it, because `finish_literal` reads the suffix again from there.
        const std::size_t hi = eat_suffix(p);
        if (empty_int) return fail("no valid digits found for number", lo, hi);
        if (is_float) {
            if (empty_exponent) return fail("expected at least one digit in exponent", lo, hi);
            // The token was read as a float whatever its prefix, so `0x1.0` and `0b1e3` are
            // refused here as a whole.
            if (base != 10) {
                const char* name = base == 2 ? "binary" : base == 8 ? "octal" : "hexadecimal";
                return fail({name, " float literal is not supported"}, lo, hi);
            }
        } else if (base == 2 || base == 8) {
            // Starts past the two-character prefix. In `0b102` the `2` gives 2 >= 2, and only that
            // digit is marked. Hex needs no such check, as `eat_digits` stopped at the first
            // character that is not a hex digit.
            for (std::size_t q = lo + 2; q < p; ++q) {
                const unsigned char c = byte(q);
                if (c != '_' && c - '0' >= base) {
                    return fail({"invalid digit for a base ", base == 2 ? "2" : "8", " literal"}, q, q + 1);
                }
            }
        }
        return finish_literal(p);
    }

    // Escapes and characters of a quoted literal's contents [lo, hi), as rustc's unescaping
    // checks them (a valid literal passes untouched, its text is kept as written). False after
    // failing at the first problem.
    bool check_quoted(std::size_t lo, std::size_t hi, Quoted kind) {
        const bool single = kind == Quoted::character || kind == Quoted::byte;
        const bool bytes = kind == Quoted::byte || kind == Quoted::byte_str;
        if (single) {
            if (lo == hi)
                return fail(kind == Quoted::byte ? "empty byte literal" : "empty character literal", lo, hi);
            std::size_t p = lo;
            // The first item is an escape or a plain character, and either way `p` ends just past
            // it, which the test for a single item relies on.
            if (s_[p] == '\\') {
                if (!check_escape(p, hi, kind)) return false;
            } else {
                const char32_t c = at(p);
                if (c == '\'' || c == '\n' || c == '\t' || c == '\r') {
                    return fail({kind == Quoted::byte ? "byte" : "character", " constant must be escaped: `",
                                 describe(c).view(), "`"},
                                p, next(p));
                }
                if (bytes && c >= 0x80) return fail("non-ASCII character in byte literal", p, next(p));
                p = next(p);
            }
            // Anything left over means more than one item. Code points are counted, not visible
            // characters, so a letter followed by a combining accent is refused.
            if (p != hi) {
                return fail(kind == Quoted::byte ? "byte literal may only contain one byte"
                                                 : "character literal may only contain one codepoint",
                            lo, hi);
            }
            return true;
        }
        for (std::size_t p = lo; p < hi;) {
            const unsigned char c = byte(p);
            if (c == '\\') {
                std::size_t q = p + 1;
                // Steps over the CR so that a backslash before CRLF is a line continuation too. A
                // CR without a newline leaves `q` in place, and `check_escape` then refuses it as
                // an unknown escape.
                if (byte(q) == '\r' && byte(q + 1) == '\n') ++q;
                if (byte(q) == '\n') {  // line continuation: skips the newline and leading blanks
                    ++q;
                    while (q < hi && (s_[q] == ' ' || s_[q] == '\t' || s_[q] == '\n' || s_[q] == '\r')) ++q;
                    p = q;
                    continue;
                }
                if (!check_escape(p, hi, kind)) return false;
                continue;
            }
            // CRLF line ends are accepted inside a string.
            if (c == '\r' && byte(p + 1) != '\n') {
                return fail("bare CR not allowed in string, use `\\r` instead", p, p + 1);
            }
            if (bytes && c >= 0x80) return fail("non-ASCII character in byte string literal", p, next(p));
            // Covers a NUL written directly in the source; the escaped forms are refused in
            // `check_escape`.
            if (kind == Quoted::c_str && c == 0) {
                return fail("null characters in C string literals are not supported", p, p + 1);
            }
            p = next(p);
        }
        return true;
    }

    // Checks the escape at `p` (a backslash) and moves `p` past it; false after failing on it.
    bool check_escape(std::size_t& p, std::size_t hi, Quoted kind) {
        const std::size_t lo = p;
        const bool bytes = kind == Quoted::byte || kind == Quoted::byte_str;
        const char* const no_nul = "null characters in C string literals are not supported";
        if (lo + 1 >= hi) return fail("invalid trailing slash in literal", lo, lo + 1);
        const char32_t e = at(lo + 1);
        // Moving on before the checks makes the reported range include the character after the
        // backslash.
        p = next(lo + 1);
        switch (e) {
            case 'n':
            case 'r':
            case 't':
            case '\\':
            case '\'':
            case '"':
                return true;
            case '0':
                if (kind == Quoted::c_str) return fail(no_nul, lo, p);
                return true;
            // Exactly two hex digits are read. Characters and strings stop at 0x7F, so `\x7f` (7 *
            // 16 + 15 = 127) passes and `\x80` does not; byte and C strings take values up to
            // 0xFF.
            case 'x': {
                int value = 0;
                for (int k = 0; k < 2; ++k) {
                    if (p >= hi) return fail("numeric character escape is too short", lo, p);
                    const int d = hex_value(at(p));
                    if (d < 0) {
                        return fail(
                            {"invalid character in numeric character escape: `", describe(at(p)).view(), "`"},
                            lo, next(p));
                    }
                    value = value * 16 + d;
                    p = next(p);
                }
                if (!bytes && kind != Quoted::c_str && value > 0x7F)
                    return fail("out of range hex escape", lo, p);
                if (kind == Quoted::c_str && value == 0) return fail(no_nul, lo, p);
                return true;
            }
            case 'u': {
                if (p >= hi || s_[p] != '{') return fail("incorrect unicode escape sequence", lo, p);
                ++p;
                if (p >= hi) return fail("unterminated unicode escape", lo, p);
                if (s_[p] == '_') return fail("invalid start of unicode escape: `_`", lo, p + 1);
                if (s_[p] == '}') return fail("empty unicode escape", lo, p + 1);
                std::uint32_t value = 0;
                int digits = 0;
                while (true) {
                    if (p >= hi) return fail("unterminated unicode escape", lo, p);
                    const char32_t c = at(p);
                    p = next(p);
                    // Underscores may separate digits, but one directly after the brace has
                    // already been refused.
                    if (c == '_') continue;
                    if (c == '}') break;
                    const int d = hex_value(c);
                    if (d < 0)
                        return fail({"invalid character in unicode escape: `", describe(c).view(), "`"}, lo,
                                    p);
                    // Digits past the sixth are counted but not added, so the value stays at or
                    // below 0xFFFFFF and cannot overflow. Reading goes on to the closing brace,
                    // which lets the overlong error cover the whole escape.
                    if (++digits <= 6) value = value * 16 + static_cast<std::uint32_t>(d);
                }
                if (digits > 6) return fail("overlong unicode escape", lo, p);
                // Comes after the syntax checks, so a malformed escape in a byte literal is
                // reported as malformed first.
                if (bytes) return fail("unicode escape in byte string", lo, p);
                // Surrogates are not characters in Rust, so they are refused along with values
                // past the last code point.
                if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
                    return fail("invalid unicode character escape", lo, p);
                }
                if (kind == Quoted::c_str && value == 0) return fail(no_nul, lo, p);
                return true;
            }
            default:
                return fail({"unknown ", bytes ? "byte" : "character", " escape: `", describe(e).view(), "`"},
                            lo, p);
        }
    }
};

}  // namespace

// Offsets in the result are counted from the start of the source text, not from `lo`.
Scan scan_literal(const Source& src, std::size_t lo) { return LiteralScanner(src, lo).run(); }

}  // namespace detail

using namespace detail;

// True when the literal, with its suffix and an optional minus, fills the text exactly: `-1u8`
// passes, `1 ` does not, and neither does a lifetime. UTF-8 is checked first because stepping by
// lead bytes depends on it.
bool is_one_literal(token::Str text) {
    if (!token::detail::is_valid_utf8(text)) return false;
    const Source src{text};
    // rustc takes `-` only right before a number.
    const std::size_t lo = src.byte(0) == '-' && is_digit(src.byte(1)) ? 1 : 0;
    const Scan scan = scan_literal(src, lo);
    return scan.kind == Scanned::literal && scan.end == text.size();
}

namespace {

// Past whitespace and comments from `i` on; npos at a doc comment, which would be an attribute,
// or at an unterminated one.
std::size_t skip_trivia(const Source& src, std::size_t i) {
    while (i < src.s.size()) {
        const char32_t c = src.at(i);
        if (is_whitespace(c)) {
            i = src.next(i);
        } else if (c == '/' && (src.byte(i + 1) == '/' || src.byte(i + 1) == '*')) {
            if (src.doc_style(i) != 0) return token::Str::npos;
            // A line comment leaves `i` at its newline, which the next round skips as whitespace.
            i = src.byte(i + 1) == '/' ? src.line_end(i) : src.block_comment_end(i);
            if (i == token::Str::npos) return i;
        } else {
            break;
        }
    }
    return i;
}

}  // namespace

// Reads names separated by `::`, with an optional leading `::` and trivia allowed around each
// part. Every token gets the same `span`. Tokens are appended while reading, so after a false
// result `out` may hold the start of the path: `a::` adds `a` and both colons before the missing
// name is noticed.
bool path_tokens(token::Str text, token::Span span, token::TokenStream& out) {
    if (!token::detail::is_valid_utf8(text)) return false;
    const Source src{text};
    std::size_t i = skip_trivia(src, 0);
    if (i == token::Str::npos) return false;
    // The leading colons are optional; from the second name on they are required, so `a b` and
    // `a<b>` fail when `::` is expected after `a`.
    bool colons = src.byte(i) == ':';
    for (;;) {
        if (colons) {
            // `::`, its colons joint.
            if (src.byte(i) != ':' || src.byte(i + 1) != ':') return false;
            token::append_punct(out, ':', token::Spacing::joint, span);
            token::append_punct(out, ':', token::Spacing::alone, span);
            // Trivia is skipped after the pair but not inside it, so `: :` is refused.
            i = skip_trivia(src, i + 2);
            if (i == token::Str::npos) return false;
        }
        const std::size_t lo = i;
        const bool raw = src.byte(i) == 'r' && src.byte(i + 1) == '#';
        const std::size_t name = raw ? i + 2 : i;
        if (!is_id_start(src.at(name))) return false;
        i = src.eat_ident(name);
        // The check sees the name without `r#`, while the appended token keeps the prefix. Plain
        // names are not compared with keywords, so `crate::x` is accepted.
        if (raw && !token::can_be_raw(text.substr(name, i - name))) return false;
        token::append_ident(out, text.substr(lo, i - lo), span);
        i = skip_trivia(src, i);
        // A path can end only after a name, which is why the end of the text is tested here and
        // not after the colons.
        if (i == text.size()) return true;
        if (i == token::Str::npos) return false;
        colons = true;
    }
}

}  // namespace loancast::lexer
