// Token trees as a procedural macro sees them, and the per-call span table.
//
// A span is a 32-bit handle into the SpanTable of the current call; it is never compared for
// meaning. Tokens the core writes itself carry SpanTable::call_site(); tokens copied from the
// input keep their input spans, so the compiler points diagnostics at the user's code.
#pragma once

#include <cstdint>

#include "loancast/token/list.hpp"
#include "loancast/token/optional.hpp"
#include "loancast/token/text.hpp"

namespace loancast::token {

// Deepest group nesting the decoder and the lexer accept, above what rustc parses. Everything
// that walks token trees recursively (copy, destruction, printing, encoding) is bounded by it.
inline constexpr std::size_t max_group_depth = 16384;

struct Span {
    std::uint32_t id = 0;
};

// What a span table entry stands for. The host (the rustc shim, or the text front end) decides
// what a join yields: rustc stable cannot join and takes the first span.
enum class SpanKind : std::uint8_t {
    call_site = 0,  // the derive invocation
    input = 1,      // the host's span number `a`
    join = 2,       // spans `a` and `b` (table ids) joined
    located = 3,    // resolves at the call site, located at table id `a`
};

struct SpanEntry {
    SpanKind kind = SpanKind::call_site;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
};

// Entry 0 is always the call site. Entries only refer to earlier entries, so the table can be
// rebuilt by the host in one forward pass.
//
// The table is the one object every stage of a call shares, so it also holds the call's arena:
// the memory of the call's tokens (and of its nodes), given back all at once with the table.
class SpanTable {
public:
    SpanTable();
    // A copy has the entries, in an arena of its own.
    SpanTable(const SpanTable& o);
    SpanTable& operator=(const SpanTable& o);
    SpanTable(SpanTable&& o) noexcept;
    SpanTable& operator=(SpanTable&& o) noexcept;
    ~SpanTable();

    static Span call_site() { return Span{0}; }
    Span input(std::uint32_t host_number);
    Span join(Span first, Span last);
    // Resolves at the call site, located at `at` (hygiene of the call site, position of `at`).
    Span located_at(Span at);

    const SpanEntry& entry(Span s) const { return entries_[s.id]; }
    const token::List<SpanEntry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    // The table's own memory is the arena, so a const table still hands it out.
    Arena& arena() const;

private:
    Span push(SpanEntry e);
    // On the heap, so that a table moves while its arena stays where its lists find it.
    Arena* arena_;
    token::List<SpanEntry> entries_;
};

enum class Delimiter : std::uint8_t { parenthesis = 0, brace = 1, bracket = 2, none = 3 };
enum class Spacing : std::uint8_t { alone = 0, joint = 1 };
enum class Kind : std::uint8_t { group = 0, ident = 1, punct = 2, literal = 3 };

struct TokenTree;
// A call's trees are kept in its arena (SpanTable::arena), so neither a tree nor a stream needs
// a destructor; a stream is made with the arena it grows in.
void kept_in_arena(TokenTree*);
// Lists of streams are kept there too.
void kept_in_arena(List<TokenTree>*);
using TokenStream = List<TokenTree>;

// One token tree. A value: copying it copies the whole subtree.
//  group:   delimiter, span (whole group), open/close (delimiter spans), children
//  ident:   text as written, raw identifiers keep their `r#`
//  punct:   ch (one ASCII punctuation character), spacing
//  literal: text exactly as in source (`"a\n"`, `1u8`, `r#"x"#`, `b'a'`, ...)
// The text is a view of bytes in the call's arena, which a copy of the tree shares.
struct TokenTree {
    Kind kind = Kind::punct;
    Delimiter delimiter = Delimiter::none;
    Spacing spacing = Spacing::alone;
    char ch = 0;
    Span span;
    Span open;
    Span close;
    token::Str text;
    TokenStream children;

    // The text copied into `home`.
    static TokenTree make_ident(Arena& home, token::Str text, Span span);
    static TokenTree make_punct(char ch, Spacing spacing, Span span);
    static TokenTree make_literal(Arena& home, token::Str text, Span span);
    // A group whose span, open and close are all `span`.
    static TokenTree make_group(Delimiter d, TokenStream children, Span span);

    bool is_ident() const { return kind == Kind::ident; }
    bool is_ident(token::Str t) const { return kind == Kind::ident && text == t; }
    bool is_punct() const { return kind == Kind::punct; }
    bool is_punct(char c) const { return kind == Kind::punct && ch == c; }
    bool is_group() const { return kind == Kind::group; }
    bool is_group(Delimiter d) const { return kind == Kind::group && delimiter == d; }
    bool is_literal() const { return kind == Kind::literal; }

    TokenTree() = default;

private:
    TokenTree(Kind k, token::Str t, Span s) : kind(k), span(s), text(t) {}
};

static_assert(std::is_trivially_destructible_v<TokenTree>);

// Appends `t` to `s`, first giving a stream that holds nothing room for a few trees: streams
// are mostly built a tree at a time, and growing one from nothing moves each tree several times.
inline void append(TokenStream& s, TokenTree&& t) {
    if (s.capacity() == 0) s.reserve(8);
    s.push_back(std::move(t));
}

// The same for a tree made where it is stored, which saves moving and destroying a temporary:
// a default tree to fill in, or a leaf. The reference is valid until `s` grows again.
// A leaf's text is copied into the stream's arena, where a stream grows.
TokenTree& append_new(TokenStream& s);
void append_ident(TokenStream& s, token::Str text, Span span);
// `text` as a tree of `s` keeps it: in the stream's arena (an empty stream may have none yet).
inline token::Str text_in(const TokenStream& s, token::Str text) {
    return s.arena() ? s.arena()->copy(text) : text;
}
void append_punct(TokenStream& s, char ch, Spacing spacing, Span span);
void append_literal(TokenStream& s, token::Str text, Span span);

// Canonical text of a stream, used by golden tests and the CLI: one space between tokens, none
// after a joint punctuation character; a group prints as its delimiters around its contents
// with no space inside them; a none-delimited group prints its contents only.
token::Text print(const TokenStream& stream);
void print_to(const TokenStream& stream, token::Text& out);

// The span of a stream's first and last written token: a delimited group starts with its open
// and ends with its close delimiter; an invisible group has no delimiter of its own and stands
// for its contents. Nothing for a stream with no token outside invisible groups.
token::Optional<Span> first_span(const TokenStream& s);
token::Optional<Span> last_span(const TokenStream& s);
// The same for the trees [begin, end) of a stream.
token::Optional<Span> first_span(const TokenTree* begin, const TokenTree* end);
token::Optional<Span> last_span(const TokenTree* begin, const TokenTree* end);

// True when the text is a Rust identifier: XID_Start or `_` followed by XID_Continue, or a raw
// identifier `r#name` (which may not be `r#_`, `r#crate`, `r#self`, `r#super`, `r#Self`).
bool is_valid_ident(token::Str text);

// The keywords that still name a path segment: `crate`, `self`, `super`, `Self`.
bool is_path_segment_keyword(token::Str name);

// False for the names that have no raw form: the path-segment keywords and `_` (rustc rejects
// `r#crate` and the like).
bool can_be_raw(token::Str name);

// True for the characters a Rust `Punct` can hold: = < > ! ~ + - * / % ^ & | @ . , ; : # $ ? '
// (the shim's is_punct_char mirrors it). Usable at compile time, as the quote builder does.
constexpr bool is_punct_char(char c) {
    return c != '\0' && token::Str("=<>!~+-*/%^&|@.,;:#$?'").find(c) != token::Str::npos;
}

// An ASCII character of an identifier, first or later: what nearly every name is made of.
constexpr bool is_ascii_ident_char(char c, bool first) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (!first && c >= '0' && c <= '9');
}

// Structural equality: kinds, texts, characters, spacing and delimiters; spans are ignored.
bool same_tokens(const TokenStream& a, const TokenStream& b);

}  // namespace loancast::token
