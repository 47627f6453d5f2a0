// Rust source text to token trees, following rustc's lexer (rustc_lexer plus the checks
// rustc_parse makes while cooking tokens), with the 2021 edition's reserved prefixes.
#include "loancast/token/lexer.hpp"

#include <cstdint>
#include <utility>

#include "loancast/token/error.hpp"
#include "loancast/token/text.hpp"
#include "source.hpp"

namespace loancast::lexer {

using token::Delimiter;
using token::Spacing;
using token::Span;
using token::SpanKind;
using token::SpanTable;
using token::TokenStream;
using token::TokenTree;

namespace {

using namespace detail;

// Punctuation that lexes as an operator character: a Punct's character, but for `'`, which
// starts a lifetime or a character literal (and a Punct it makes is never joint).
bool is_operator_char(unsigned char c) { return c != '\'' && token::is_punct_char(static_cast<char>(c)); }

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

// An open group: its tokens so far are the ones in the lexer's pending stream from `start` on.
// Plain data, so the stack of them moves as bytes.
struct Frame {
    Delimiter delimiter;
    Span open;
    // Copied so that `close` can build the whole group's position without sending the line counter
    // back.
    SourcePos open_pos;
    // An index and not a pointer, since the pending stream can reallocate while the group is open.
    std::size_t start;
};

class Lexer {
public:
    Lexer(token::Str text, SpanTable& spans, SourceMap& map, std::size_t group_limit)
        : s_(text),
          src_{text},
          spans_(spans),
          map_(map),
          group_limit_(group_limit),
          pending_(spans.arena()) {}

    Result<TokenStream> run() {
        if (lex_all()) return std::move(pending_);
        return std::move(*error_);
    }

private:
    token::Str s_;
    Source src_;
    SpanTable& spans_;
    SourceMap& map_;
    std::size_t group_limit_;
    std::size_t origin_ = 0;  // first byte after a byte order mark
    // Where the next token starts. Each successful step leaves it further on, which is what ends
    // the loop in lex_all.
    std::size_t i_ = 0;
    // Line/column cursor: positions are asked for in increasing order, so counting is linear.
    std::size_t cur_ = 0;
    // Line and column both count from 1 and describe the byte at `cur_`.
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

    unsigned char byte(std::size_t at) const { return src_.byte(at); }
    char32_t at(std::size_t off) const { return src_.at(off); }
    std::size_t next(std::size_t off) const { return src_.next(off); }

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
                // Continuation bytes are left out, so columns count code points: a two-byte
                // character is one column wide.
                ++col_;
            }
        }
        return SourcePos{static_cast<std::uint32_t>(lo), static_cast<std::uint32_t>(hi), line_, col_};
    }

    // The input span of the position added last.
    Span input_span() { return spans_.input(static_cast<std::uint32_t>(map_.positions.size() - 1)); }

    // Adds one entry to the map per call. The span refers to it by index, so it has to be resolved
    // with this same map.
    Span span(std::size_t lo, std::size_t hi) {
        map_.positions.push_back(pos(lo, hi));
        return input_span();
    }

    // The message is joined here, once, from pieces the callers hold without owning them.
    bool fail_at(Span where, std::initializer_list<token::Str> message) {
        error_ = CompileError::at(spans_.arena(), where, concat(message));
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
        // Taken before the group itself is appended, which adds one to the size.
        const std::size_t n = pending_.size() - start;
        // The group is built at the end of the stream and takes its children from the slots before
        // it. With `start` 2 and tokens at 2, 3 and 4, n is 3 and the group sits at 5; it is then
        // moved to 2, and 3 to 5 are erased.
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
            // Marks a single byte, as a malformed sequence has no length to go by.
            if (len == 0) return fail("stream did not contain valid UTF-8", i, i + 1);
            i += len;
        }
        return true;
    }

    std::size_t eat_ident(std::size_t off) const { return src_.eat_ident(off); }
    std::size_t block_comment_end(std::size_t lo) const { return src_.block_comment_end(lo); }
    int doc_style(std::size_t lo) const { return src_.doc_style(lo); }
    std::size_t line_end(std::size_t from) const { return src_.line_end(from); }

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
            default:
                break;
        }
        if (b == '\'' || b == '"' || b == 'r' || b == 'b' || b == 'c' || is_digit(b)) {
            const Scan scan = scan_literal(src_, start);
            switch (scan.kind) {
                case Scanned::literal:
                    return literal(start, scan.end);
                case Scanned::lifetime:
                    emit_lifetime(start, scan.end);
                    return true;
                case Scanned::error:
                    return fail({scan.text()}, scan.lo, scan.hi);
                case Scanned::none:
                    break;
            }
        }
        if (b == 'r' && b1 == '#' && is_id_start(at(start + 2))) return raw_ident();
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
        literal.text = token::text_in(o, loancast::string_literal(text));
        literal.span = sp;
        wrap(body, Delimiter::bracket, sp, sp, sp);
    }

    bool open(Delimiter d) {
        const std::size_t lo = i_;
        // Counts the groups already open: with a limit of 2, `((` passes and a third `(` fails.
        if (stack_.size() >= group_limit_) {
            return fail(
                {"nesting is too deep; the limit is ", decimal(group_limit_).view(), " nested groups"}, lo,
                lo + 1);
        }
        const Span sp = span(lo, lo + 1);
        // `span` has just appended this delimiter's position, so back() is the right one. The
        // stream's current size marks where the children will begin.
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
        // A copy, since a reference would dangle after the pop.
        const Frame f = stack_.back();
        stack_.pop_back();
        // Reuses the opening position and replaces only its end: `(a)` at offset 4 opens at [4, 5)
        // and becomes [4, 7). Asking `pos` for the opening offset again would rewind the counter
        // and recount the text.
        SourcePos whole = f.open_pos;
        whole.hi = static_cast<std::uint32_t>(lo + 1);
        map_.positions.push_back(whole);
        wrap(f.start, d, input_span(), f.open, close_span);
        i_ = lo + 1;
        return true;
    }

    // Makes one token per character: in `+=` the `+` is joint, while in `+ =` or before a comment
    // it is alone.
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
        // `step` has already taken the known literal prefixes, so a name touching one of these, as
        // in `foo"x"`, is a reserved prefix.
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

    void emit_lifetime(std::size_t lo, std::size_t hi) {
        TokenStream& o = out();
        // A lifetime is two tokens, a joint `'` and the name: `'ab` at offset 4 gives the spans
        // [4, 5) and [5, 7).
        token::append_punct(o, '\'', Spacing::joint, span(lo, lo + 1));
        token::append_ident(o, s_.substr(lo + 1, hi - lo - 1), span(lo + 1, hi));
        i_ = hi;
    }

    // The literal token [lo, hi).
    bool literal(std::size_t lo, std::size_t hi) {
        const token::Str text = s_.substr(lo, hi - lo);
        const Span sp = span(lo, hi);
        if (text.find('\r') == token::Str::npos) {
            token::append_literal(out(), text, sp);
        } else {
            TokenTree& t = token::append_new(out());
            t.kind = token::Kind::literal;
            t.text = token::text_in(out(), normalized(text));
            t.span = sp;
        }
        i_ = hi;
        return true;
    }
};

}  // namespace

Result<TokenStream> lex(token::Str text, SpanTable& spans, SourceMap& map, std::size_t group_limit) {
    return Lexer(text, spans, map, group_limit).run();
}

void append_copies(TokenStream& out, const TokenStream& from) {
    // A stack of the groups being copied, not recursion: streams nest as deep as their input.
    struct Level {
        TokenStream* out;
        const TokenStream* from;
        std::size_t next;
    };
    token::List<Level> open;
    open.push_back(Level{&out, &from, 0});
    while (!open.empty()) {
        Level& l = open.back();
        if (l.next == l.from->size()) {
            open.pop_back();
            continue;
        }
        const TokenTree& t = (*l.from)[l.next++];
        TokenTree& c = token::append_new(*l.out);
        c.kind = t.kind;
        c.delimiter = t.delimiter;
        c.spacing = t.spacing;
        c.ch = t.ch;
        c.span = t.span;
        c.open = t.open;
        c.close = t.close;
        c.text = token::text_in(*l.out, t.text);
        if (!t.children.empty()) open.push_back(Level{&c.children, &t.children, 0});
    }
}

}  // namespace loancast::lexer
