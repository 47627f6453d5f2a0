/*
 * Keeps the token cursor that the grammar functions share: peeks look ahead without moving it, and
 * the parse functions take tokens or record an error. The state is a range of sibling tokens and
 * the span to report at its end. enter swaps in a group's children and returns the outer state,
 * which leave needs to get back out. A failure is a false return plus a stored error.
 */
#include "parser.hpp"

#include <initializer_list>

#include "loancast/syntax/keywords.hpp"

namespace loancast::syntax::parse {

// Follows the first child down through nested invisible groups. An empty one gives null, even if
// other tokens follow it.
const TokenTree* look_through(const TokenTree* t) {
    while (t && t->is_group(Delimiter::none)) {
        if (t->children.empty()) return nullptr;
        t = &t->children.front();
    }
    return t;
}

// Strict and reserved keywords of edition 2015 (the later editions' `async`, `await`, `dyn`
// and `try` are identifiers there, and the corpus of older crates uses them as such).
bool is_keyword(token::Str s) { return is_keyword_in_every_edition(s); }

// Only pointers into `tokens` are kept, so the stream must outlive the parser. Errors at the end
// of input point at the last token, or at its closing delimiter if it is a group; an empty stream
// leaves only the call site.
Parser::Parser(const TokenStream& tokens, token::SpanTable& spans, std::size_t limit)
    : spans(spans), limit(limit) {
    state.pos = tokens.data();
    state.end = tokens.data() + tokens.size();
    state.end_span = token::SpanTable::call_site();
    if (!tokens.empty()) {
        const TokenTree& last = tokens.back();
        state.end_span = last.is_group() ? last.close : last.span;
    }
}

bool Parser::peek_ident(std::size_t n) const {
    const TokenTree* t = peek(n);
    return t && t->is_ident();
}

bool Parser::peek_ident(token::Str text, std::size_t n) const {
    const TokenTree* t = peek(n);
    return t && t->is_ident(text);
}

// Keywords that can be path segments, such as `self` and `crate`, pass; others, such as `fn`, do
// not.
bool Parser::peek_path_name(std::size_t n) const {
    const TokenTree* t = peek(n);
    return t && t->is_ident() && (!is_keyword(t->text) || token::is_path_segment_keyword(t->text));
}

bool Parser::peek_literal(std::size_t n) const {
    const TokenTree* t = peek(n);
    return t && t->is_literal();
}

bool Parser::peek_punct(char c, std::size_t n) const {
    const TokenTree* t = peek(n);
    return t && t->is_punct(c);
}

// The first character must be joint, so `::` matches and `: :` does not.
bool Parser::peek_punct2(char a, char b, std::size_t n) const {
    const TokenTree* x = peek(n);
    const TokenTree* y = peek(n + 1);
    return x && y && x->is_punct(a) && x->spacing == Spacing::joint && y->is_punct(b);
}

namespace {
bool lifetime_at(const TokenTree* t, const TokenTree* end) {
    if (!t || t == end) return false;
    if (t->is_group(Delimiter::none)) {
        return t->children.size() == 2 && lifetime_at(t->children.data(), t->children.data() + 2);
    }
    // The check against `end` must come before t[1] is read, since an apostrophe may be the last
    // token of its range.
    return t->is_punct('\'') && t->spacing == Spacing::joint && t + 1 != end && t[1].is_ident();
}
}  // namespace

bool Parser::peek_lifetime(std::size_t n) const {
    return n < remaining() && lifetime_at(state.pos + n, state.end);
}

bool Parser::peek_group(Delimiter d, std::size_t n) const {
    const TokenTree* t = peek(n);
    return t && t->is_group(d);
}

bool Parser::peek_delimited(std::size_t n) const {
    const TokenTree* t = peek(n);
    return t && t->is_group() && t->delimiter != Delimiter::none;
}

Span Parser::current_span() const {
    if (at_end()) return state.end_span;
    return state.pos->span;
}

// The first error stays. Callers further up may report again while a failure unwinds, and their
// broader message must not replace the precise one. The result is false so that it can be returned
// directly.
bool Parser::fail(Span at, token::Str message) {
    if (!error) error = CompileError::at(arena(), at, message);
    return false;
}

bool Parser::expected(token::Str what) {
    if (at_end()) return fail(state.end_span, concat({"unexpected end of input, expected ", what}));
    return fail(state.pos->span, concat({"expected ", what}));
}

bool Parser::descend() { return reach(depth + 1); }

// The limit itself is allowed: with a limit of 3, level 3 passes and level 4 fails. A refused
// level leaves depth unchanged and sets too_deep, which marks this failure apart from a syntax
// error. peak keeps the deepest level reached.
bool Parser::reach(std::size_t level) {
    if (level > limit) {
        too_deep = true;
        const token::Text n = token::decimal(limit);
        return fail(current_span(), concat({"nesting is too deep; the limit is ", n, " levels"}));
    }
    depth = level;
    if (peak < depth) peak = depth;
    return true;
}

// The returned state still points at the group, not past it; leave does that step. Losing it would
// leave no way back to the outer tokens.
Parser::State Parser::enter(const TokenTree& group) {
    const State outer = state;
    state.pos = group.children.data();
    state.end = group.children.data() + group.children.size();
    // An invisible group has no closing token of its own; its end is the end of the fragment.
    if (group.delimiter == Delimiter::none) {
        state.end_span = group.children.empty()             ? group.span
                         : group.children.back().is_group() ? group.children.back().close
                                                            : group.children.back().span;
    } else {
        state.end_span = group.close;
    }
    return outer;
}

// Tokens left over in the group are an error, and the cursor then stays inside. Otherwise the
// outer state is restored and moved past the group.
bool Parser::leave(const State& outer) {
    if (!at_end()) return fail(state.pos->span, "unexpected token");
    state = outer;
    ++state.pos;
    return true;
}

Delim delim_of(const TokenTree& g) { return Delim{g.delimiter, g.span, g.open, g.close}; }
Ident ident_of(const TokenTree& t) { return Ident{t.text, t.span}; }
Punct punct_of(const TokenTree& t) { return Punct{t.ch, t.spacing, t.span}; }

// Accepts keywords as well; parse_name is the one that refuses them.
bool Parser::parse_ident(Ident& out, token::Str what) {
    const TokenTree* t = peek();
    if (!t || !t->is_ident()) return expected(what);
    out = ident_of(bump());
    return true;
}

// Only keywords get their own message; a missing or different token falls through to parse_ident.
bool Parser::parse_name(Ident& out) {
    const TokenTree* t = peek();
    if (t && t->is_ident() && is_keyword(t->text)) {
        return fail(t->span, concat({"expected identifier, found keyword `", t->text, "`"}));
    }
    return parse_ident(out);
}

bool Parser::parse_keyword(token::Str kw, Ident& out) {
    const TokenTree* t = peek();
    if (!t || !t->is_ident(kw)) return expected(concat({"`", kw, "`"}));
    out = ident_of(bump());
    return true;
}

// Spacing is not looked at, so `:` also matches the first half of `::`. Where that matters, the
// caller has to peek first.
bool Parser::parse_punct(char c, Punct& out) {
    const TokenTree* t = peek();
    if (!t || !t->is_punct(c)) {
        // The array has no terminating zero, hence the explicit length of 3.
        const char quoted[] = {'`', c, '`'};
        return expected(token::Str(quoted, 3));
    }
    out = punct_of(bump());
    return true;
}

// An absent character is no error, so the result is true either way and the call fits into a chain
// of `&&`.
bool Parser::take_punct(char c, token::Optional<Punct>& out) {
    const TokenTree* t = peek();
    if (t && t->is_punct(c)) out = punct_of(bump());
    return true;
}

// Both halves are checked before either is taken, so a failure leaves the cursor where it was.
bool Parser::parse_colon2(Colon2& out) {
    if (!peek_punct2(':', ':')) return expected("`::`");
    out.first = punct_of(bump());
    out.second = punct_of(bump());
    return true;
}

bool Parser::parse_rarrow(RArrow& out) {
    if (!peek_punct2('-', '>')) return expected("`->`");
    out.dash = punct_of(bump());
    out.gt = punct_of(bump());
    return true;
}

bool Parser::parse_lifetime(Lifetime& out) {
    const TokenTree* t = peek();
    // This also covers a null `t`, so the dereference below needs no check of its own.
    if (!peek_lifetime()) return expected("lifetime");
    if (t->is_group(Delimiter::none)) {
        Lifetime inner;
        if (!in_group(*t, [&] { return parse_lifetime(inner); })) return false;
        out = std::move(inner);
        // Nested invisible groups around one lifetime collapse into the outermost one.
        out.group = delim_of(*t);
        return true;
    }
    out.apostrophe = punct_of(bump());
    out.ident = ident_of(bump());
    // `out` may have been used before, and a stale group would make print_lifetime wrap a plain
    // lifetime.
    out.group.reset();
    return true;
}

}  // namespace loancast::syntax::parse
