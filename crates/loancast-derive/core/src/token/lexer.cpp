// Rust source text to token trees, following rustc's lexer (rustc_lexer plus the checks
// rustc_parse makes while cooking tokens), with the 2021 edition's reserved prefixes.
#include "loancast/token/lexer.hpp"

#include <cstdint>
#include <utility>

#include "loancast/token/error.hpp"
#include "loancast/token/text.hpp"
#include "xid.hpp"

namespace loancast::lexer {

using token::Delimiter;
using token::Spacing;
using token::Span;
using token::SpanKind;
using token::SpanTable;
using token::TokenStream;
using token::TokenTree;

namespace {

constexpr char32_t end_of_text = 0xFFFFFFFF;

bool is_whitespace(char32_t c) {
    // Unicode Pattern_White_Space.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0x200E || c == 0x200F || c == 0x2028 ||
           c == 0x2029;
}

bool is_id_start(char32_t c) { return c == '_' || token::detail::is_xid_start(c); }
bool is_id_continue(char32_t c) { return token::detail::is_xid_continue(c); }

// Punctuation that lexes as an operator character: a Punct's character, but for `'`, which
// starts a lifetime or a character literal (and a Punct it makes is never joint).
bool is_operator_char(unsigned char c) { return c != '\'' && token::is_punct_char(static_cast<char>(c)); }

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

int hex_value(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// A short text made in place (a number, a character as a message shows it): no allocation, and
// nothing to destroy when a call after it throws.
struct Shown {
    char buf[24];
    std::uint8_t n = 0;

    token::Str view() const { return {buf, n}; }
    void add(char c) { buf[n++] = c; }
    void add_number(std::uint64_t v, unsigned base) {
        char digits[20];
        int k = 0;
        do {
            digits[k++] = "0123456789abcdef"[v % base];
            v /= base;
        } while (v != 0);
        while (k > 0) add(digits[--k]);
    }
};

Shown decimal(std::uint64_t v) {
    Shown out;
    out.add_number(v, 10);
    return out;
}

// A character as rustc shows it in messages: printable ASCII as is, anything else escaped.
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

// rustc reads sources with CRLF turned into LF, so token texts never contain that CR.
token::Text normalized(token::Str text) {
    token::Text out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

enum class Quoted : std::uint8_t { character, byte, str, byte_str, c_str };

// An open group: its tokens so far are the ones in the lexer's pending stream from `start` on.
// Plain data, so the stack of them moves as bytes.
struct Frame {
    Delimiter delimiter;
    Span open;
    SourcePos open_pos;
    std::size_t start;
};

class Lexer {
public:
    Lexer(token::Str text, SpanTable& spans, SourceMap& map, std::size_t group_limit)
        : s_(text), spans_(spans), map_(map), group_limit_(group_limit) {}

    Result<TokenStream> run() {
        if (lex_all()) return std::move(pending_);
        return std::move(*error_);
    }

private:
    token::Str s_;
    SpanTable& spans_;
    SourceMap& map_;
    std::size_t group_limit_;
    std::size_t origin_ = 0;  // first byte after a byte order mark
    std::size_t i_ = 0;
    // Line/column cursor: positions are asked for in increasing order, so counting is linear.
    std::size_t cur_ = 0;
    std::uint32_t line_ = 1;
    std::uint32_t col_ = 1;
    token::List<Frame> stack_;
    // The top level's tokens followed by those of each open group, innermost last.
    TokenStream pending_;
    token::Optional<CompileError> error_;

    // One path to the end, so the result is made in one place; false once `error_` is set.
    bool lex_all() {
        if (s_.size() >= UINT32_MAX) {
            return fail("the input is too large to lex", 0, 0);
        }
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") origin_ = i_ = cur_ = 3;
        if (!check_utf8()) return false;
        skip_shebang();
        while (i_ < s_.size()) {
            if (!step()) return false;
        }
        if (!stack_.empty()) return fail_at(stack_.back().open, {"this file contains an unclosed delimiter"});
        return true;
    }

    unsigned char byte(std::size_t at) const {
        return at < s_.size() ? static_cast<unsigned char>(s_[at]) : 0;
    }

    // The code point at byte `at` (end_of_text past the end); the text is valid UTF-8 by now.
    char32_t at(std::size_t off) const {
        if (off >= s_.size()) return end_of_text;
        if (static_cast<unsigned char>(s_[off]) < 0x80) return static_cast<char32_t>(s_[off]);
        char32_t c = end_of_text;
        token::detail::decode_utf8(s_, off, c);
        return c;
    }

    std::size_t next(std::size_t off) const {
        if (off >= s_.size()) return s_.size();
        const unsigned char b = byte(off);
        const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        return off + len;
    }

    SourcePos pos(std::size_t lo, std::size_t hi) {
        if (lo < cur_) {  // never happens for in-order requests; stay correct anyway
            cur_ = origin_;
            line_ = col_ = 1;
        }
        for (; cur_ < lo; ++cur_) {
            const unsigned char b = byte(cur_);
            if (b == '\n') {
                ++line_;
                col_ = 1;
            } else if ((b & 0xC0) != 0x80) {
                ++col_;
            }
        }
        return SourcePos{static_cast<std::uint32_t>(lo), static_cast<std::uint32_t>(hi), line_, col_};
    }

    // The input span of the position added last.
    Span input_span() { return spans_.input(static_cast<std::uint32_t>(map_.positions.size() - 1)); }

    Span span(std::size_t lo, std::size_t hi) {
        map_.positions.push_back(pos(lo, hi));
        return input_span();
    }

    // The message is joined here, once, from pieces the callers hold without owning them.
    bool fail_at(Span where, std::initializer_list<token::Str> message) {
        error_ = CompileError::at(where, concat(message));
        return false;
    }
    bool fail(std::initializer_list<token::Str> message, std::size_t lo, std::size_t hi) {
        return fail_at(span(lo, hi), message);
    }
    // Most messages are one fixed text: then a pointer is all a call site passes.
    bool fail(const char* message, std::size_t lo, std::size_t hi) {
        return fail_at(span(lo, hi), {token::Str(message)});
    }

    TokenStream& out() { return pending_; }

    // The pending tokens from `start` on become the children of one group, in their place.
    void wrap(std::size_t start, Delimiter d, Span whole, Span open, Span close) {
        const std::size_t n = pending_.size() - start;
        TokenTree& g = token::append_new(pending_);
        g.kind = token::Kind::group;
        g.delimiter = d;
        g.span = whole;
        g.open = open;
        g.close = close;
        g.children.reserve(n);
        for (std::size_t k = start; k < start + n; ++k) g.children.push_back(std::move(pending_[k]));
        if (n == 0) return;  // the group is at `start` already
        pending_[start] = std::move(g);
        pending_.erase(pending_.begin() + start + 1, pending_.end());
    }

    bool check_utf8() {
        for (std::size_t i = i_; i < s_.size();) {
            if (static_cast<unsigned char>(s_[i]) < 0x80) {  // source is mostly ASCII
                ++i;
                continue;
            }
            char32_t c;
            const std::size_t len = token::detail::decode_utf8(s_, i, c);
            if (len == 0) return fail("stream did not contain valid UTF-8", i, i + 1);
            i += len;
        }
        return true;
    }

    std::size_t eat_ident(std::size_t off) const {
        off = next(off);
        while (is_id_continue(at(off))) off = next(off);
        return off;
    }

    std::size_t eat_suffix(std::size_t off) const { return is_id_start(at(off)) ? eat_ident(off) : off; }

    // End of the block comment opening at `lo`, or npos when it is unterminated.
    std::size_t block_comment_end(std::size_t lo) const {
        std::size_t depth = 1;
        for (std::size_t p = lo + 2; p < s_.size();) {
            if (s_[p] == '/' && byte(p + 1) == '*') {
                ++depth;
                p += 2;
            } else if (s_[p] == '*' && byte(p + 1) == '/') {
                p += 2;
                if (--depth == 0) return p;
            } else {
                ++p;
            }
        }
        return token::Str::npos;
    }

    // 0: plain comment, 1: outer doc, 2: inner doc; `lo` starts `//` or `/*`.
    int doc_style(std::size_t lo) const {
        const unsigned char c = byte(lo + 2);
        if (c == '!') return 2;
        if (byte(lo + 1) == '/') return c == '/' && byte(lo + 3) != '/' ? 1 : 0;
        return c == '*' && byte(lo + 3) != '*' && byte(lo + 3) != '/' ? 1 : 0;
    }

    std::size_t line_end(std::size_t from) const {
        const std::size_t nl = s_.find('\n', from);
        return nl == token::Str::npos ? s_.size() : nl;
    }

    // `#!` at the very start is a shebang line unless the next real token is `[` (an attribute).
    void skip_shebang() {
        if (s_.substr(i_, 2) != "#!") return;
        std::size_t p = i_ + 2;
        while (p < s_.size()) {
            if (is_whitespace(at(p))) {
                p = next(p);
            } else if (s_[p] == '/' && byte(p + 1) == '/' && doc_style(p) == 0) {
                p = line_end(p);
            } else if (s_[p] == '/' && byte(p + 1) == '*' && doc_style(p) == 0) {
                const std::size_t e = block_comment_end(p);
                p = e == token::Str::npos ? s_.size() : e;
            } else {
                break;
            }
        }
        if (byte(p) == '[') return;
        i_ = line_end(i_);
    }

    bool step() {
        const std::size_t start = i_;
        const unsigned char b = byte(start);
        const char32_t c = at(start);
        if (is_whitespace(c)) {
            i_ = next(start);
            return true;
        }
        if (b == '/' && byte(start + 1) == '/') return line_comment();
        if (b == '/' && byte(start + 1) == '*') return block_comment();
        const unsigned char b1 = byte(start + 1);
        switch (b) {
            case '(':
                return open(Delimiter::parenthesis);
            case '[':
                return open(Delimiter::bracket);
            case '{':
                return open(Delimiter::brace);
            case ')':
                return close(Delimiter::parenthesis, ')');
            case ']':
                return close(Delimiter::bracket, ']');
            case '}':
                return close(Delimiter::brace, '}');
            case '\'':
                return quote();
            case '"':
                return string_literal(start + 1, Quoted::str);
            case 'r':
                if (b1 == '#' && is_id_start(at(start + 2))) return raw_ident();
                if (b1 == '#' || b1 == '"') return raw_string(start + 1, Quoted::str);
                break;
            case 'b':
                if (b1 == '\'') return char_literal(start + 2, Quoted::byte);
                if (b1 == '"') return string_literal(start + 2, Quoted::byte_str);
                if (b1 == 'r' && (byte(start + 2) == '"' || byte(start + 2) == '#'))
                    return raw_string(start + 2, Quoted::byte_str);
                break;
            case 'c':
                if (b1 == '"') return string_literal(start + 2, Quoted::c_str);
                if (b1 == 'r' && (byte(start + 2) == '"' || byte(start + 2) == '#'))
                    return raw_string(start + 2, Quoted::c_str);
                break;
            default:
                break;
        }
        if (is_digit(b)) return number();
        if (is_id_start(c)) return ident();
        if (is_operator_char(b)) return punct();
        return fail({"unknown start of token: ", describe(c).view()}, start, next(start));
    }

    bool line_comment() {
        const std::size_t lo = i_;
        const int style = doc_style(lo);
        std::size_t hi = line_end(lo);
        i_ = hi;
        if (style == 0) return true;
        if (hi < s_.size() && hi > lo + 3 && s_[hi - 1] == '\r') --hi;  // CRLF reads as LF
        const token::Str text = s_.substr(lo + 3, hi - (lo + 3));
        const std::size_t cr = text.find('\r');
        if (cr != token::Str::npos)
            return fail("bare CR not allowed in doc-comment", lo + 3 + cr, lo + 4 + cr);
        emit_doc(lo, hi, text, style == 2);
        return true;
    }

    bool block_comment() {
        const std::size_t lo = i_;
        const int style = doc_style(lo);
        const std::size_t hi = block_comment_end(lo);
        if (hi == token::Str::npos) {
            return fail(style == 0 ? "unterminated block comment" : "unterminated block doc-comment", lo,
                        s_.size());
        }
        i_ = hi;
        if (style == 0) return true;
        const token::Str text = s_.substr(lo + 3, hi - 2 - (lo + 3));
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n')) {
                return fail("bare CR not allowed in block doc-comment", lo + 3 + k, lo + 4 + k);
            }
        }
        emit_doc(lo, hi, normalized(text), style == 2);
        return true;
    }

    // proc_macro's view of a doc comment: `#[doc = "text"]` or `#![doc = "text"]`, all on its span.
    void emit_doc(std::size_t lo, std::size_t hi, token::Str text, bool inner) {
        const Span sp = span(lo, hi);
        TokenStream& o = out();
        token::append_punct(o, '#', Spacing::alone, sp);
        if (inner) token::append_punct(o, '!', Spacing::alone, sp);
        const std::size_t body = o.size();
        token::append_ident(o, "doc", sp);
        token::append_punct(o, '=', Spacing::alone, sp);
        TokenTree& literal = token::append_new(o);
        literal.kind = token::Kind::literal;
        literal.text = loancast::string_literal(text);
        literal.span = sp;
        wrap(body, Delimiter::bracket, sp, sp, sp);
    }

    bool open(Delimiter d) {
        const std::size_t lo = i_;
        if (stack_.size() >= group_limit_) {
            return fail(
                {"nesting is too deep; the limit is ", decimal(group_limit_).view(), " nested groups"}, lo,
                lo + 1);
        }
        const Span sp = span(lo, lo + 1);
        stack_.push_back(Frame{d, sp, map_.positions.back(), pending_.size()});
        i_ = lo + 1;
        return true;
    }

    bool close(Delimiter d, char ch) {
        const std::size_t lo = i_;
        if (stack_.empty()) return fail({"unexpected closing delimiter: `", {&ch, 1}, "`"}, lo, lo + 1);
        if (stack_.back().delimiter != d) {
            return fail({"mismatched closing delimiter: `", {&ch, 1}, "`"}, lo, lo + 1);
        }
        const Span close_span = span(lo, lo + 1);
        const Frame f = stack_.back();
        stack_.pop_back();
        SourcePos whole = f.open_pos;
        whole.hi = static_cast<std::uint32_t>(lo + 1);
        map_.positions.push_back(whole);
        wrap(f.start, d, input_span(), f.open, close_span);
        i_ = lo + 1;
        return true;
    }

    bool punct() {
        const std::size_t lo = i_;
        const unsigned char n1 = byte(lo + 1);
        // Joint only when the next character is itself a punctuation token, not a comment opener.
        const bool joint =
            is_operator_char(n1) && !(n1 == '/' && (byte(lo + 2) == '/' || byte(lo + 2) == '*'));
        token::append_punct(out(), static_cast<char>(s_[lo]), joint ? Spacing::joint : Spacing::alone,
                            span(lo, lo + 1));
        i_ = lo + 1;
        return true;
    }

    bool ident() {
        const std::size_t lo = i_;
        const std::size_t hi = eat_ident(lo);
        const unsigned char after = byte(hi);
        if (after == '#' || after == '"' || after == '\'') {
            return fail({"prefix `", s_.substr(lo, hi - lo), "` is unknown"}, lo, hi);
        }
        token::append_ident(out(), s_.substr(lo, hi - lo), span(lo, hi));
        i_ = hi;
        return true;
    }

    bool raw_ident() {
        const std::size_t lo = i_;
        const std::size_t hi = eat_ident(lo + 2);
        const token::Str name = s_.substr(lo + 2, hi - lo - 2);
        if (!token::can_be_raw(name)) return fail({"`", name, "` cannot be a raw identifier"}, lo, hi);
        token::append_ident(out(), s_.substr(lo, hi - lo), span(lo, hi));
        i_ = hi;
        return true;
    }

    // `'` starts a lifetime or label, or a character literal; decided as rustc does.
    bool quote() {
        const std::size_t lo = i_;
        const std::size_t p = lo + 1;
        const char32_t first = at(p);
        const std::size_t p2 = next(p);
        const bool starts_with_number = first < 0x80 && is_digit(static_cast<unsigned char>(first));
        const bool can_be_lifetime = at(p2) != '\'' && (is_id_start(first) || starts_with_number);
        if (!can_be_lifetime) return char_literal(p, Quoted::character);

        if (first == 'r' && at(p2) == '#' && is_id_start(at(p2 + 1))) {
            const std::size_t hi = eat_ident(p2 + 1);
            if (byte(hi) == '\'') return finish_char(lo, p, hi, Quoted::character);  // `'r#a'`
            const token::Str name = s_.substr(p2 + 1, hi - p2 - 1);
            if (!token::can_be_raw(name)) return fail({"`", name, "` cannot be a raw lifetime"}, lo, hi);
            emit_lifetime(lo, hi);
            return true;
        }
        std::size_t q = next(p);
        while (is_id_continue(at(q))) q = next(q);
        if (byte(q) == '\'') return finish_char(lo, p, q, Quoted::character);  // `'ab'`: a (bad) char literal
        if (byte(q) == '#' && !starts_with_number) {
            return fail({"prefix `", s_.substr(lo, q - lo), "` is unknown"}, lo, q);
        }
        if (starts_with_number) return fail("lifetimes cannot start with a number", lo, q);
        emit_lifetime(lo, q);
        return true;
    }

    void emit_lifetime(std::size_t lo, std::size_t hi) {
        TokenStream& o = out();
        token::append_punct(o, '\'', Spacing::joint, span(lo, lo + 1));
        token::append_ident(o, s_.substr(lo + 1, hi - lo - 1), span(lo + 1, hi));
        i_ = hi;
    }

    // A char or byte literal whose contents start at `body`; finds the closing quote like rustc.
    bool char_literal(std::size_t body, Quoted kind) {
        const std::size_t lo = i_;
        std::size_t p = body;
        if (at(next(p)) == '\'' && byte(p) != '\\') return finish_char(lo, body, next(p), kind);
        while (true) {
            const unsigned char c = byte(p);
            if (p >= s_.size() || c == '/' || (c == '\n' && byte(p + 1) != '\'')) break;
            if (c == '\'') return finish_char(lo, body, p, kind);
            p = c == '\\' ? next(next(p)) : next(p);
        }
        return fail(kind == Quoted::byte ? "unterminated byte constant" : "unterminated character literal",
                    lo, p);
    }

    bool finish_char(std::size_t lo, std::size_t body, std::size_t close_quote, Quoted kind) {
        if (!check_quoted(body, close_quote, kind)) return false;
        return finish_literal(lo, close_quote + 1);
    }

    // The suffix (if any) after a literal ending at `end`, then the literal token itself.
    bool finish_literal(std::size_t lo, std::size_t end) {
        const std::size_t hi = eat_suffix(end);
        if (hi == end + 1 && s_[end] == '_') return fail("underscore literal suffix is not allowed", end, hi);
        const token::Str text = s_.substr(lo, hi - lo);
        const Span sp = span(lo, hi);
        if (text.find('\r') == token::Str::npos) {
            token::append_literal(out(), text, sp);
        } else {
            TokenTree& t = token::append_new(out());
            t.kind = token::Kind::literal;
            t.text = normalized(text);
            t.span = sp;
        }
        i_ = hi;
        return true;
    }

    bool string_literal(std::size_t body, Quoted kind) {
        const std::size_t lo = i_;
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
            p += c == '\\' && (byte(p + 1) == '\\' || byte(p + 1) == '"') ? 2 : 1;
        }
        if (!check_quoted(body, p, kind)) return false;
        return finish_literal(lo, p + 1);
    }

    // `hashes` is where the `#`s (or the opening quote) of a raw string start.
    bool raw_string(std::size_t hashes, Quoted kind) {
        const std::size_t lo = i_;
        std::size_t p = hashes;
        while (byte(p) == '#') ++p;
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
            std::size_t k = 0;
            while (k < n_hashes && byte(close_quote + 1 + k) == '#') ++k;
            end = close_quote + 1 + k;
            if (k == n_hashes) break;
            from = end;
        }
        if (n_hashes > 255) {
            return fail(
                {"too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but found ",
                 decimal(n_hashes).view()},
                lo, end);
        }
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
        return finish_literal(lo, end);
    }

    // Moves `p` past digits and `_`s (hex digits when `hex`, an exponent's sign first when
    // `sign`); true when there was a digit.
    bool eat_digits(std::size_t& p, bool hex, bool sign = false) const {
        if (sign && (byte(p) == '-' || byte(p) == '+')) ++p;
        bool any = false;
        for (;; ++p) {
            const unsigned char c = byte(p);
            if (c == '_') continue;
            if (!(hex ? hex_value(c) >= 0 : is_digit(c))) break;
            any = true;
        }
        return any;
    }

    // Mirrors rustc_lexer's number rule; the checks after it are the ones rustc makes on the token.
    bool number() {
        const std::size_t lo = i_;
        std::size_t p = lo + 1;
        int base = 10;
        bool empty_int = false;
        bool is_float = false;
        bool empty_exponent = false;
        bool done = false;
        if (s_[lo] == '0') {
            const unsigned char c = byte(p);
            if (c == 'b' || c == 'o' || c == 'x') {
                base = c == 'b' ? 2 : c == 'o' ? 8 : 16;
                ++p;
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
                if (is_digit(byte(p))) {
                    eat_digits(p, false);
                    if (byte(p) == 'e' || byte(p) == 'E') {
                        ++p;
                        empty_exponent = !eat_digits(p, false, true);
                    }
                }
            } else if (c == 'e' || c == 'E') {
                ++p;
                is_float = true;
                empty_exponent = !eat_digits(p, false, true);
            }
        }
        const std::size_t hi = eat_suffix(p);
        if (empty_int) return fail("no valid digits found for number", lo, hi);
        if (is_float) {
            if (empty_exponent) return fail("expected at least one digit in exponent", lo, hi);
            if (base != 10) {
                const char* name = base == 2 ? "binary" : base == 8 ? "octal" : "hexadecimal";
                return fail({name, " float literal is not supported"}, lo, hi);
            }
        } else if (base == 2 || base == 8) {
            for (std::size_t q = lo + 2; q < p; ++q) {
                const unsigned char c = byte(q);
                if (c != '_' && c - '0' >= base) {
                    return fail({"invalid digit for a base ", base == 2 ? "2" : "8", " literal"}, q, q + 1);
                }
            }
        }
        return finish_literal(lo, p);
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
            if (c == '\r' && byte(p + 1) != '\n') {
                return fail("bare CR not allowed in string, use `\\r` instead", p, p + 1);
            }
            if (bytes && c >= 0x80) return fail("non-ASCII character in byte string literal", p, next(p));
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
                    if (c == '_') continue;
                    if (c == '}') break;
                    const int d = hex_value(c);
                    if (d < 0)
                        return fail({"invalid character in unicode escape: `", describe(c).view(), "`"}, lo,
                                    p);
                    if (++digits <= 6) value = value * 16 + static_cast<std::uint32_t>(d);
                }
                if (digits > 6) return fail("overlong unicode escape", lo, p);
                if (bytes) return fail("unicode escape in byte string", lo, p);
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

Result<TokenStream> lex(token::Str text, SpanTable& spans, SourceMap& map, std::size_t group_limit) {
    return Lexer(text, spans, map, group_limit).run();
}

bool is_one_literal(token::Str text) {
    SpanTable spans;
    SourceMap map;
    const Result<TokenStream> r = lex(text, spans, map);
    if (!r) return false;
    const TokenStream& t = *r;
    return (t.size() == 1 && t[0].is_literal()) ||
           (t.size() == 2 && t[0].is_punct('-') && t[0].spacing == token::Spacing::joint &&
            t[1].is_literal());
}

}  // namespace loancast::lexer
