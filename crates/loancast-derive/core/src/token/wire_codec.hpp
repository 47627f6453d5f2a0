// The wire format's encoding and decoding, shared by the derive's side (requests in, answers
// out) and the host's side that the tests and tools play (wire_host.cpp).
#pragma once

#include <cstring>
#include <utility>

#include "loancast/token/error.hpp"
#include "loancast/token/scan.hpp"
#include "loancast/token/wire.hpp"
#include "xid.hpp"

namespace loancast::wire::codec {

using token::Delimiter;
using token::Kind;
using token::Spacing;
using token::Span;
using token::SpanEntry;
using token::SpanKind;
using token::SpanTable;
using token::TokenStream;
using token::TokenTree;

// A tree's tag: its kind, punctuation with its spacing. In a response, a tree whose every span
// is the call site (most of what the derive writes) has the call-site flag and no span fields.
constexpr std::uint8_t tag_group = 0;
constexpr std::uint8_t tag_ident = 1;
constexpr std::uint8_t tag_punct_alone = 2;
constexpr std::uint8_t tag_punct_joint = 3;
constexpr std::uint8_t tag_literal = 4;
constexpr std::uint8_t tag_shared_literal = 5;  // responses only
constexpr std::uint8_t tag_call_site = 0x80;
constexpr std::uint8_t tag_end = 0xFF;

constexpr std::uint8_t status_tokens = 0;
constexpr std::uint8_t status_failure = 1;

// Little-endian, at `p`.
inline std::uint32_t get_u32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t len) : p_(data), left_(data ? len : 0) {}

    std::size_t left() const { return left_; }

    bool u8(std::uint8_t& v) {
        if (left_ < 1) return false;
        v = *p_++;
        --left_;
        return true;
    }

    bool u32(std::uint32_t& v) {
        if (left_ < 4) return false;
        v = get_u32(p_);
        p_ += 4;
        left_ -= 4;
        return true;
    }

    // Reads a string into `out`; the reason it is malformed, if it is.
    const char* string(token::Text& out);
    // The same as a view of the bytes read.
    const char* string(token::Str& out);
    // Where the next byte is.
    const std::uint8_t* position() const { return p_; }

private:
    const std::uint8_t* p_;
    std::size_t left_;
};

// Little-endian, at `p`; the pointer past it.
inline std::uint8_t* put_u32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
    return p + 4;
}

// Writes a buffer of its own through a cursor, growing it by doubling: an answer is written a
// byte at a time, and in the build cargo makes (-Og) each push_back would be a call.
class Writer {
public:
    explicit Writer(std::size_t expected) { grow(expected); }

    void u8(std::uint8_t v) { *room(1) = v; }
    void u32(std::uint32_t v) { put_u32(room(4), v); }
    void string(token::Str s) {
        u32(static_cast<std::uint32_t>(s.size()));
        if (!s.empty()) std::memcpy(room(s.size()), s.data(), s.size());
    }

    // Room for at most `n` bytes, written through the pointer it gives; `commit` takes the
    // pointer past the last byte written. One check a tree instead of one a field.
    std::uint8_t* reserve(std::size_t n) {
        if (static_cast<std::size_t>(end_ - cur_) < n) grow(n);
        return cur_;
    }
    void commit(std::uint8_t* p) { cur_ = p; }

    Bytes finish() && {
        buf_.resize(static_cast<std::size_t>(cur_ - buf_.data()));
        return std::move(buf_);
    }

private:
    std::uint8_t* room(std::size_t n) {
        if (static_cast<std::size_t>(end_ - cur_) < n) grow(n);
        std::uint8_t* p = cur_;
        cur_ += n;
        return p;
    }
    void grow(std::size_t n) {
        const std::size_t used = buf_.empty() ? 0 : static_cast<std::size_t>(cur_ - buf_.data());
        buf_.resize(2 * buf_.size() > used + n ? 2 * buf_.size() : used + n);
        cur_ = buf_.data() + used;
        end_ = buf_.data() + buf_.size();
    }

    Bytes buf_;
    std::uint8_t* cur_ = nullptr;
    std::uint8_t* end_ = nullptr;
};

// How a stream's span numbers become table spans: a request's number n is table entry
// first + n (n < count). A response's entry 0 is the call site, entries 1 .. inputs are input
// spans 0 .. inputs - 1, and the entries after them are (*map)[n - inputs - 1]; an input entry
// is made in `table` when it is used, so a large `inputs` costs nothing.
struct SpanMap {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    const token::List<Span>* map = nullptr;
    std::uint32_t inputs = 0;
    SpanTable* table = nullptr;

    bool get(std::uint32_t n, Span& s) const {
        if (map) {
            if (n == 0) {
                s = SpanTable::call_site();
            } else if (n <= inputs) {
                s = table->input(n - 1);
            } else {
                if (n - inputs - 1 >= map->size()) return false;
                s = (*map)[n - inputs - 1];
            }
        } else {
            if (n >= count) return false;
            s = Span{first + n};
        }
        return true;
    }
};

// Why a buffer is malformed, or a request nested too deep, as plain pieces: a failing check
// only fills them in, so that it costs no string or error of its own, and error_of alone makes
// the error. The text is `what`, or with `rest` set, `what`, the number `n` and `rest`.
struct Fault {
    const char* what = nullptr;  // none: no fault
    const char* rest = nullptr;
    std::uint64_t n = 0;
    // The call site for a malformed buffer. An input span (never the call site in a request)
    // for a request whose groups nest past the limit, which is valid input for rustc: a compile
    // error at the open delimiter of the first group past it.
    Span at;

    Fault() = default;
    Fault(const char* text) : what(text) {}
    Fault(const char* before, std::uint64_t number, const char* after)
        : what(before), rest(after), n(number) {}

    explicit operator bool() const { return what != nullptr; }
};

inline Fault numbered(const char* what, std::uint64_t n, const char* rest = "") {
    return Fault(what, n, rest);
}

inline Fault too_deep(std::size_t limit, Span open) {
    Fault f("nesting is too deep; the limit is ", limit, " nested groups");
    f.at = open;
    return f;
}

// A malformed buffer is one only a faulty shim or core would write: nothing in the user's code
// to point at, so the derive fails as a whole.
inline CompileError error_of(token::Arena& home, const Fault& f) {
    const token::Text number = f.rest ? token::decimal(f.n) : token::Text();
    CompileError e = CompileError::at(home, f.at, concat({f.what, number, f.rest ? f.rest : ""}));
    e.too_deep = f.at.id != SpanTable::call_site().id;
    e.fails_derive = !e.too_deep;
    return e;
}

inline const char* Reader::string(token::Str& out) {
    std::uint32_t len = 0;
    if (!u32(len)) return "truncated";
    if (len > left_) return "string runs past the end";
    out = token::Str(reinterpret_cast<const char*>(p_), len);
    p_ += len;
    left_ -= len;
    if (!token::detail::is_valid_utf8(out)) return "string is not valid UTF-8";
    return nullptr;
}

inline const char* Reader::string(token::Text& out) {
    token::Str view;
    const char* bad = string(view);
    out.assign(view);
    return bad;
}

// A request's groups may nest past the limit, which is a compile error; a response's may not.
// Only a response has call-site trees.
enum class Direction : std::uint8_t { request, response };

// A request's long literal of host number `host`, if `shared` has it.
inline const SharedLiteral* find_shared(const SharedLiterals* shared, std::uint32_t host) {
    if (!shared) return nullptr;
    // A binary search, for the first literal numbered `host` or more.
    const SharedLiteral* lo = shared->begin();
    std::size_t n = shared->size();
    while (n > 0) {
        const std::size_t half = n / 2;
        if (lo[half].host < host) {
            lo += half + 1;
            n -= half + 1;
        } else {
            n = half;
        }
    }
    return lo != shared->end() && lo->host == host ? lo : nullptr;
}

// The literals a stream refers to or records: a response's references are resolved in `from`
// (the request's, whose input spans are the response's entries 1 .. inputs); a request's long
// literals are recorded in `into`.
struct Shared {
    const SharedLiterals* from = nullptr;
    std::uint32_t inputs = 0;
    SharedLiterals* into = nullptr;
};

// Decodes a stream iteratively, so no input can drive the stack deeper than the tree it builds.
// The trees go into `root`, which is left unfinished on a fault.
inline Fault decode_stream(Reader& r, const SpanMap& spans, Direction direction, Shared shared,
                           TokenStream& root, std::size_t group_limit = token::max_group_depth) {
    token::List<TokenStream*> open;
    open.push_back(&root);
    while (!open.empty()) {
        std::uint8_t tag = 0;
        if (!r.u8(tag)) return Fault{"truncated"};
        if (tag == tag_end) {
            open.pop_back();
            continue;
        }
        const bool call_site = direction == Direction::response && (tag & tag_call_site) != 0;
        if (call_site) tag = static_cast<std::uint8_t>(tag & ~tag_call_site);
        const bool reference = direction == Direction::response && tag == tag_shared_literal;
        if (tag > tag_literal && !reference) return numbered("unknown token tag ", tag);
        // Made where it is kept; on an error the whole stream is dropped, unfinished trees too.
        TokenTree& t = token::append_new(*open.back());
        std::uint8_t d = 0;
        if (tag == tag_group && !r.u8(d)) return Fault{"truncated"};
        std::uint32_t first = 0;  // the tree's own span field
        for (Span* s : {&t.span, &t.open, &t.close}) {
            if (call_site) break;
            std::uint32_t n = 0;
            if (!r.u32(n)) return Fault{"truncated"};
            if (!spans.get(n, *s)) return numbered("span ", n, " out of range");
            if (s == &t.span) first = n;
            if (tag != tag_group) break;
        }
        if (reference) {
            // Given back at its own span, which is an input span: entry n is input n - 1.
            const SharedLiteral* l = call_site || first == 0 || first > shared.inputs
                                         ? nullptr
                                         : find_shared(shared.from, first - 1);
            if (!l) return numbered("a reference to literal ", first, " the request has not");
            t.kind = Kind::literal;
            t.text = token::text_in(*open.back(), l->text);
            continue;
        }
        if (tag == tag_group) {
            if (d > static_cast<std::uint8_t>(Delimiter::none)) return numbered("bad delimiter ", d);
            t.kind = Kind::group;
            t.delimiter = static_cast<Delimiter>(d);
            // `open` holds the root besides the groups, so its size is the new group's depth.
            if (open.size() > group_limit) {
                if (direction == Direction::response)
                    return numbered("groups nested deeper than ", group_limit);
                // Valid input for rustc: refused at the first group past the limit.
                return too_deep(group_limit, t.open);
            }
            // Stable: the stream holding `t` grows again only after this group's END popped it.
            open.push_back(&t.children);
            continue;
        }
        if (tag == tag_punct_alone || tag == tag_punct_joint) {
            std::uint8_t ch = 0;
            if (!r.u8(ch)) return Fault{"truncated"};
            if (!token::is_punct_char(static_cast<char>(ch)))
                return numbered("bad punctuation character ", ch);
            t.kind = Kind::punct;
            t.ch = static_cast<char>(ch);
            t.spacing = tag == tag_punct_joint ? Spacing::joint : Spacing::alone;
        } else {
            t.kind = tag == tag_ident ? Kind::ident : Kind::literal;
            token::Str text;
            if (const char* bad = r.string(text)) return Fault{bad};
            t.text = token::text_in(*open.back(), text);
            if (t.text.empty()) return Fault{tag == tag_ident ? "empty identifier" : "empty literal"};
            // What rustc hands over is always valid; anything else would come back out.
            if (tag == tag_ident && !token::is_valid_ident(t.text) && t.text != "$crate")
                return Fault{"invalid identifier"};
            if (tag == tag_literal && !lexer::is_one_literal(t.text)) return Fault{"invalid literal"};
            if (tag == tag_literal && shared.into && t.text.size() >= shared_literal_bytes) {
                const char* at = text.data();
                // Only ever increasing numbers, as the shim makes them, can be looked up.
                if (!shared.into->empty() && shared.into->back().host >= first) {
                    shared.into->clear();
                    shared.into = nullptr;
                } else {
                    shared.into->push_back(SharedLiteral{first, token::Str(at, t.text.size())});
                }
            }
        }
    }
    if (r.left() != 0) return Fault{"trailing bytes after the stream"};
    return Fault{};
}

// A request writes host numbers of input spans, a response table ids.
struct SpanNumbers {
    const SpanTable* request = nullptr;

    std::uint32_t operator()(Span s) const {
        if (!request) return s.id;
        // A span that is no input span has no host number; it gets one no request accepts.
        const SpanEntry& e = request->entry(s);
        return e.kind == SpanKind::input ? e.a : 0xFFFFFFFFu;
    }
};

// Whether a response writes `t` with its tag alone (every span the call site): only a response
// can name the call site.
inline bool call_site_only(const TokenTree& t, SpanNumbers number) {
    const Span call_site = SpanTable::call_site();
    return !number.request && t.span.id == call_site.id &&
           (t.kind != Kind::group || (t.open.id == call_site.id && t.close.id == call_site.id));
}

// What a response refers to instead of writing it again: `shared`, the request's long
// literals, whose spans are the response's entries 1 .. inputs.
struct SharedOut {
    const SharedLiterals* shared = nullptr;
    std::uint32_t inputs = 0;
};

// Whether `t` is a long literal of the request given back as it came, at its own span.
inline bool refers(const TokenTree& t, SharedOut out) {
    if (!out.shared || t.kind != Kind::literal || t.text.size() < shared_literal_bytes) return false;
    if (t.span.id == 0 || t.span.id > out.inputs) return false;
    const SharedLiteral* l = find_shared(out.shared, t.span.id - 1);
    return l && l->text == t.text;
}

// The bytes encode_stream writes for `t` itself, without a group's trees: tag, delimiter,
// spans, and a string or a character (none for a reference).
inline std::size_t tree_bytes(const TokenTree& t, bool call_site_only, bool reference) {
    if (reference) return 5;
    std::size_t n = 1;
    if (t.kind == Kind::group) n += 1;
    if (!call_site_only) n += t.kind == Kind::group ? 12 : 4;
    if (t.kind == Kind::ident || t.kind == Kind::literal) return n + 4 + t.text.size();
    return t.kind == Kind::punct ? n + 1 : n;
}

// What encode_stream writes for `stream`, its end marker included, so that an answer is written
// into a buffer of its size: grown by doubling, an answer of long literals would take up to
// three times its size while the last growth copies it. Recursion as in encode_stream.
inline std::size_t stream_bytes(const TokenStream& stream, SpanNumbers number, SharedOut shared) {
    std::size_t n = 1;
    for (const TokenTree& t : stream) {
        n += tree_bytes(t, call_site_only(t, number), refers(t, shared));
        if (t.kind == Kind::group) n += stream_bytes(t.children, number, shared);
    }
    return n;
}

// Token trees nest at most a bounded depth (the decoders cap it), so recursion is bounded too.
inline void encode_stream(Writer& w, const TokenStream& stream, SpanNumbers number, SharedOut shared = {}) {
    for (const TokenTree& t : stream) {
        if (refers(t, shared)) {
            std::uint8_t* p = w.reserve(5);
            *p++ = tag_shared_literal;
            w.commit(put_u32(p, t.span.id));
            continue;
        }
        std::uint8_t tag = tag_group;
        switch (t.kind) {
            case Kind::group:
                break;
            case Kind::ident:
                tag = tag_ident;
                break;
            case Kind::punct:
                tag = t.spacing == Spacing::joint ? tag_punct_joint : tag_punct_alone;
                break;
            case Kind::literal:
                tag = tag_literal;
                break;
        }
        const bool only_call_site = call_site_only(t, number);
        const bool text = t.kind == Kind::ident || t.kind == Kind::literal;
        std::uint8_t* p = w.reserve(tree_bytes(t, only_call_site, false));
        *p++ = only_call_site ? static_cast<std::uint8_t>(tag | tag_call_site) : tag;
        if (t.kind == Kind::group) *p++ = static_cast<std::uint8_t>(t.delimiter);
        if (!only_call_site) {
            p = put_u32(p, number(t.span));
            if (t.kind == Kind::group) {
                p = put_u32(p, number(t.open));
                p = put_u32(p, number(t.close));
            }
        }
        if (text) {
            p = put_u32(p, static_cast<std::uint32_t>(t.text.size()));
            if (!t.text.empty()) std::memcpy(p, t.text.data(), t.text.size());
            p += t.text.size();
        } else if (t.kind == Kind::punct) {
            *p++ = static_cast<std::uint8_t>(t.ch);
        }
        w.commit(p);
        if (t.kind == Kind::group) encode_stream(w, t.children, number, shared);
    }
    w.u8(tag_end);
}

}  // namespace loancast::wire::codec
