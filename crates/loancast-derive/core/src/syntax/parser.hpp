// The parser shared by the syntax sources: a cursor over token trees, error reporting, the
// nesting bound, and the per-category parse functions. Each parse function returns false
// after recording the first error in the Parser; nothing here throws.
#pragma once

#include "loancast/syntax/item.hpp"
#include "loancast/token/error.hpp"
#include "loancast/token/text.hpp"

namespace loancast::syntax::parse {

using token::Delimiter;
using token::Spacing;
using token::Span;
using token::TokenStream;
using token::TokenTree;

// Skips the leading invisible groups around a token: the token a parse function that steps
// into fragments will meet first (const arguments).
const TokenTree* look_through(const TokenTree* t);

bool is_keyword(token::Str s);

class Parser {
public:
    struct State {
        const TokenTree* pos = nullptr;
        const TokenTree* end = nullptr;
        Span end_span;  // where "unexpected end of input" points
    };

    // `limit` bounds the nesting (see syntax::max_nesting); a caller on a small stack sets less.
    Parser(const TokenStream& tokens, token::SpanTable& spans, std::size_t limit = max_nesting);

    // The cursor. The offset is compared before it is applied: an empty group's cursor is a
    // null pointer, which takes no offset but 0.
    const TokenTree* peek(std::size_t n = 0) const { return n < remaining() ? state.pos + n : nullptr; }
    std::size_t remaining() const { return static_cast<std::size_t>(state.end - state.pos); }
    bool at_end() const { return state.pos == state.end; }
    const TokenTree& bump() { return *state.pos++; }

    // What the token `n` ahead is. To these peeks an invisible group is one token, not its
    // first token: each parse function takes a macro-made fragment whole and steps into it
    // itself where its grammar allows (see look_through), so a peek that looked inside would
    // promise a token the parse function cannot take. Lifetimes are the exception: a group
    // that holds exactly one is a lifetime.
    bool peek_ident(std::size_t n = 0) const;
    bool peek_ident(token::Str text, std::size_t n = 0) const;  // that identifier or keyword
    // An identifier a path can start with: one that is no keyword, or a path-segment keyword.
    bool peek_path_name(std::size_t n = 0) const;
    bool peek_literal(std::size_t n = 0) const;
    bool peek_punct(char c, std::size_t n = 0) const;
    // `a` joint followed by `b` (operators are never split across groups).
    bool peek_punct2(char a, char b, std::size_t n = 0) const;
    // `c` that does not start the operator `c` `next`: `:` but not `::`, `=` but not `==`.
    bool peek_punct_alone(char c, char next) const { return peek_punct(c) && !peek_punct2(c, next); }
    bool peek_lifetime(std::size_t n = 0) const;
    bool peek_group(Delimiter d, std::size_t n = 0) const;
    // A group in `()`, `[]` or `{}`: a macro call's arguments.
    bool peek_delimited(std::size_t n = 0) const;

    // Consumers of raw tokens; each fails with "expected ..." when the token is not there.
    bool parse_ident(Ident& out, token::Str what = "identifier");
    // An identifier that is not a keyword.
    bool parse_name(Ident& out);
    bool parse_keyword(token::Str kw, Ident& out);
    bool parse_punct(char c, Punct& out);
    bool parse_colon2(Colon2& out);
    bool parse_rarrow(RArrow& out);
    bool parse_lifetime(Lifetime& out);
    bool take_punct(char c, token::Optional<Punct>& out);  // optional: no error when absent

    // Errors. `expected` reads "expected X" at the current token, or "unexpected end of
    // input, expected X" at the end of the current group (or of the input).
    bool fail(Span at, token::Str message);
    bool expected(token::Str what);
    Span current_span() const;

    // Steps into `group`, parses its contents with `body()`, requires the group's end
    // ("unexpected token" on leftovers) and steps out, past the group. Groups count no nesting
    // level of their own: their depth is bounded where the tokens are made (lexer, wire decoder).
    template <class Body>
    bool in_group(const TokenTree& group, Body&& body) {
        const State outer = enter(group);
        return body() && leave(outer);
    }

    // Back to a cursor taken from `state`, forgetting the error met since: for the few places
    // that try a form and fall back to keeping the tokens verbatim. A nesting error is never
    // forgotten (callers check `too_deep` first).
    void rewind(const State& to) {
        error.reset();
        state = to;
    }

    // One more nesting level of types and expressions; false past the limit.
    bool descend();
    void ascend() { --depth; }
    // The nesting level `level` (above the current one); false past the limit.
    bool reach(std::size_t level);

    token::SpanTable& spans;
    // The call's arena, where what is parsed is kept.
    token::Arena& arena() { return spans.arena(); }
    // `l`, kept in the call's arena: a node's lists grow only there.
    template <class T>
    List<T>& in_arena(List<T>& l) {
        return l.kept_in(arena());
    }
    template <class T, class P>
    Punctuated<T, P>& in_arena(Punctuated<T, P>& l) {
        l.items.kept_in(arena());
        l.seps.kept_in(arena());
        return l;
    }
    State state;
    std::size_t limit;
    std::size_t depth = 0;
    // The deepest level reached since the innermost chain began (see ChainGuard).
    std::size_t peak = 0;
    bool too_deep = false;
    token::Optional<CompileError> error;

private:
    State enter(const TokenTree& group);
    bool leave(const State& outer);
};

// One nesting level for the lifetime of the guard; check `ok` right after construction.
struct DepthGuard {
    explicit DepthGuard(Parser& p) : p(p), ok(p.descend()) {}
    ~DepthGuard() {
        if (ok) p.ascend();
    }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    Parser& p;
    bool ok;
};

// The contents of an invisible group stand at the group's own level: a macro-made fragment
// (`$t:ty`) counts once, group and all. Nested such groups are bounded as groups too.
struct SameLevel {
    explicit SameLevel(Parser& p) : p(p) { --p.depth; }
    ~SameLevel() { ++p.depth; }
    SameLevel(const SameLevel&) = delete;
    SameLevel& operator=(const SameLevel&) = delete;
    Parser& p;
};

// A left-deep chain (`a.b.c`, `f()()`, `1 + 2 + 3`, `x as T as U`): the parser loops over its
// links, but each wraps everything parsed so far in one more node, so the tree is as deep as
// the chain is long, and copying, destroying, printing and traversing it recurse that deep.
// Each link therefore stands one level above the deepest level the chain has reached (its
// first operand and every operand since), and a finished chain leaves that peak behind for
// the chain around it. Made before the chain's first operand is parsed.
//
// A link's own operand (the right side of `+`, an index, a cast's type, a call's arguments)
// hangs one node below the link, and the links after it stand above it: it is parsed from the
// chain's start, not from the link's level, or each link would count twice.
struct ChainGuard {
    explicit ChainGuard(Parser& p) : p(p), start(p.depth), outer_peak(p.peak) { p.peak = p.depth; }
    ~ChainGuard() {
        p.depth = start;
        if (outer_peak > p.peak) p.peak = outer_peak;
    }
    ChainGuard(const ChainGuard&) = delete;
    ChainGuard& operator=(const ChainGuard&) = delete;
    // One more link; false (with the parser's error) past the nesting limit.
    bool link() { return p.reach(p.peak + 1); }
    // `parse()` of the last link's operand, from the chain's start; the peak it reaches counts
    // for the links after it.
    template <class Parse>
    bool operand(Parse&& parse) {
        const std::size_t at = p.depth;
        p.depth = start;
        const bool ok = parse();
        p.depth = at;
        return ok;
    }
    Parser& p;
    std::size_t start;
    std::size_t outer_peak;
};

Delim delim_of(const TokenTree& group);
Ident ident_of(const TokenTree& t);
Punct punct_of(const TokenTree& t);

// How a separated list ends. `closed`: only where `more()` fails (at its closing token or the
// end of its group), so an element is followed by the separator or by that end, and anything
// else is "expected `sep`". `open`: at the first element with no separator after it (bounds
// `A + B`, where clauses), for lists that have no closing token.
enum class ListEnd { closed, open };

// `item (sep item)* sep?` into `out`, an element while `more()` holds, each parsed in place by
// `item(T&)`. A list whose last element has no separator yet (a first element parsed by the
// caller, as in `(a, b)` after `(a`) goes on from that separator. The closing token is the
// caller's.
template <class T, class More, class Item>
bool parse_separated(Parser& p, Punctuated<T>& out, char sep, ListEnd end, More&& more, Item&& item) {
    p.in_arena(out);
    for (;;) {
        if (out.items.size() > out.seps.size()) {
            if (!p.peek_punct(sep)) {
                if (end == ListEnd::open || !more()) return true;
                const char quoted[] = {'`', sep, '`'};
                return p.expected(token::Str(quoted, 3));
            }
            out.seps.push_back(punct_of(p.bump()));
        }
        if (!more()) return true;
        if (!item(out.items.emplace_back())) return false;
    }
}

// `item, item, …` to the end of the current group.
template <class T, class Item>
bool parse_comma_list(Parser& p, Punctuated<T>& out, Item&& item) {
    return parse_separated(
        p, out, ',', ListEnd::closed, [&] { return !p.at_end(); }, item);
}

// `item, item, …` in angle brackets, up to the `>` (which the caller takes).
template <class T, class Item>
bool parse_angle_list(Parser& p, Punctuated<T>& out, Item&& item) {
    return parse_separated(
        p, out, ',', ListEnd::closed, [&] { return !p.peek_punct('>'); }, item);
}

// Path styles: in types `<` opens generic arguments and `(` parenthesised ones; in
// expressions only `::<` does; in attributes and visibilities there are none.
enum class PathStyle { type, expr, mod };

// attr.cpp
bool parse_outer_attrs(Parser& p, List<Attribute>& out);
// path.cpp
bool parse_path(Parser& p, Path& out, PathStyle style);
bool parse_path_continuation(Parser& p, Path& out, PathStyle style);
bool parse_qpath(Parser& p, token::Optional<QSelf>& qself, Path& path, PathStyle style);
bool parse_angle_bracketed(Parser& p, AngleBracketedArgs& out, bool turbofish);
bool peek_path_start(const Parser& p);
// generics.cpp
bool parse_generics(Parser& p, Generics& out);
bool parse_where_clause(Parser& p, token::Optional<WhereClause>& out);
bool parse_where_predicate(Parser& p, WherePredicate& out);
bool parse_type_param(Parser& p, TypeParam& out);
bool parse_bound_lifetimes(Parser& p, BoundLifetimes& out);
bool parse_bounds(Parser& p, Punctuated<TypeParamBound>& out, bool allow_plus);
bool parse_bound(Parser& p, TypeParamBound& out);
bool peek_bound_start(const Parser& p);
// type.cpp
bool parse_type(Parser& p, Type& out, bool allow_plus = true);
bool parse_box_type(Parser& p, Box<Type>& out, bool allow_plus = true);
// expr.cpp
bool parse_expr(Parser& p, Expr& out);
bool parse_box_expr(Parser& p, Box<Expr>& out);
// The expression of a const argument or const default: literal, `-` literal, block, path.
bool parse_const_arg(Parser& p, Expr& out);
// An expression that runs to the end of the current group, or to a top-level `,` when
// `stop_at_comma`; what the grammar cannot parse up to there becomes verbatim.
bool parse_expr_in_context(Parser& p, Expr& out, bool stop_at_comma);
// item.cpp
bool parse_visibility(Parser& p, Visibility& out);

// Parses all of `tokens` with `f` into a new T: an error where `f` stops, or at a token left
// over after it.
template <class T, class F>
Result<T> parse_whole(const token::TokenStream& tokens, token::SpanTable& spans, F&& f,
                      std::size_t limit = max_nesting) {
    Parser p(tokens, spans, limit);
    T value;
    if (!f(p, value)) {
        p.error->too_deep = p.too_deep;
        return std::move(*p.error);
    }
    if (!p.at_end()) return CompileError::at(p.arena(), p.peek()->span, "unexpected token");
    return value;
}

}  // namespace loancast::syntax::parse
