// The parser shared by the syntax sources: a cursor over token trees, error reporting, the
// nesting bound, and the per-category parse functions. Each parse function returns false
// after recording the first error in the Parser; nothing here throws.
#pragma once

#include <string>
#include <string_view>

#include "loancast/syntax/item.hpp"
#include "loancast/token/error.hpp"

namespace loancast::syntax::parse {

using token::Delimiter;
using token::Spacing;
using token::Span;
using token::TokenStream;
using token::TokenTree;

// Skips the leading invisible groups around a token: what a peek sees.
const TokenTree* look_through(const TokenTree* t);

bool is_keyword(std::string_view s);

class Parser {
public:
    struct State {
        const TokenTree* pos = nullptr;
        const TokenTree* end = nullptr;
        Span end_span;  // where "unexpected end of input" points
    };

    // `limit` bounds the nesting (see syntax::max_nesting); a caller on a small stack sets less.
    Parser(const TokenStream& tokens, token::SpanTable& spans, std::size_t limit = max_nesting);

    // Raw tokens: no stepping into invisible groups. The offset is compared before it is
    // applied: an empty group's cursor is a null pointer, which takes no offset but 0.
    const TokenTree* peek(std::size_t n = 0) const { return n < remaining() ? state.pos + n : nullptr; }
    std::size_t remaining() const { return static_cast<std::size_t>(state.end - state.pos); }
    bool at_end() const { return state.pos == state.end; }
    const TokenTree& bump() { return *state.pos++; }

    // Peeks that look through invisible groups at the first token.
    bool peek_ident() const;
    bool peek_ident(std::string_view text) const;
    bool peek_punct(char c) const;
    // `a` joint followed by `b` (raw tokens: operators are never split across groups).
    bool peek_punct2(char a, char b, std::size_t n = 0) const;
    bool peek_lifetime(std::size_t n = 0) const;
    bool peek_group(Delimiter d) const;

    // Consumers of raw tokens; each fails with "expected ..." when the token is not there.
    bool parse_ident(Ident& out, std::string_view what = "identifier");
    // An identifier that is not a keyword.
    bool parse_name(Ident& out);
    bool parse_keyword(std::string_view kw, Ident& out);
    bool parse_punct(char c, Punct& out);
    bool parse_colon2(Colon2& out);
    bool parse_rarrow(RArrow& out);
    bool parse_lifetime(Lifetime& out);
    bool take_punct(char c, std::optional<Punct>& out);  // optional: no error when absent

    // Errors. `expected` reads "expected X" at the current token, or "unexpected end of
    // input, expected X" at the end of the current group (or of the input).
    bool fail(Span at, std::string message);
    bool expected(std::string_view what);
    Span current_span() const;

    // Groups: enter one, parse its contents, then leave it, which fails on leftover tokens.
    // `leave` also restores the outer cursor past the group. Groups count no nesting level of
    // their own: their depth is bounded where the tokens are made (lexer, wire decoder).
    bool enter(const TokenTree& group, State& saved);
    bool leave(const State& saved);

    // One more nesting level of types and expressions; false past the limit.
    bool descend();
    void ascend() { --depth; }
    // The nesting level `level` (above the current one); false past the limit.
    bool reach(std::size_t level);

    token::SpanTable& spans;
    State state;
    std::size_t limit;
    std::size_t depth = 0;
    // The deepest level reached since the innermost chain began (see ChainGuard).
    std::size_t peak = 0;
    bool too_deep = false;
    std::optional<CompileError> error;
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
    Parser& p;
    std::size_t start;
    std::size_t outer_peak;
};

Delim delim_of(const TokenTree& group);
Ident ident_of(const TokenTree& t);
Punct punct_of(const TokenTree& t);

// Path styles: in types `<` opens generic arguments and `(` parenthesised ones; in
// expressions only `::<` does; in attributes and visibilities there are none.
enum class PathStyle { type, expr, mod };

// attr.cpp
bool parse_outer_attrs(Parser& p, std::vector<Attribute>& out);
// path.cpp
bool parse_path(Parser& p, Path& out, PathStyle style);
bool parse_path_continuation(Parser& p, Path& out, PathStyle style);
bool parse_qpath(Parser& p, std::optional<QSelf>& qself, Path& path, PathStyle style);
bool parse_angle_bracketed(Parser& p, AngleBracketedArgs& out, bool turbofish);
bool peek_path_start(const Parser& p);
// generics.cpp
bool parse_generics(Parser& p, Generics& out);
bool parse_where_clause(Parser& p, std::optional<WhereClause>& out);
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

}  // namespace loancast::syntax::parse
