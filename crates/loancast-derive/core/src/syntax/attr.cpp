/*
 * Parses outer attributes into `Attribute` records and prints them back as tokens.
 * `parse_outer_attrs` takes the `#`, an optional `!` and the brackets, then gives the bracket's
 * contents to `parse_meta`, which sorts them into path, list, name-value or verbatim. Contents
 * that fit none of the first three are kept as raw tokens instead of being rejected, so that
 * printing can still reproduce them. The printers rebuild the nesting of invisible group and
 * `unsafe(...)` that the parser took apart.
 */
#include "loancast/syntax/attr.hpp"

#include "parser.hpp"

namespace loancast::syntax {

namespace parse {

namespace {

// The contents of `#[...]`: [unsafe(] path [group | = tokens] [)].
bool parse_meta_contents(Parser& p, Meta& m) {
    // `unsafe(` counts as the wrapper only when its parentheses end the contents, hence the test
    // that no third token follows.
    if (p.peek_ident("unsafe") && p.peek_group(Delimiter::parenthesis, 1) && !p.peek(2)) {
        m.unsafe_kw = ident_of(p.bump());
        const TokenTree& g = *p.peek();
        m.unsafe_paren = delim_of(g);
        return p.in_group(g, [&] { return parse_meta_contents(p, m); });
    }
    if (!parse_path(p, m.path, PathStyle::mod)) return false;
    if (p.at_end()) {
        m.kind = MetaKind::path;
        return true;
    }
    const TokenTree& n = *p.peek();
    // The group must be the last token: `a(b)` is a list, while `a(b) c` falls through to the
    // failure below and `parse_meta` keeps it verbatim.
    if (n.is_group() && n.delimiter != Delimiter::none && !p.peek(1)) {
        m.kind = MetaKind::list;
        m.list = p.bump();
        return true;
    }
    if (n.is_punct('=')) {
        m.kind = MetaKind::name_value;
        m.eq = punct_of(p.bump());
        if (p.at_end()) return p.expected("expression");
        // Everything after the `=` is taken as it stands, without being parsed as an expression.
        m.value.kept_in(p.arena()).assign(p.state.pos, p.state.end);
        p.state.pos = p.state.end;
        return true;
    }
    return p.fail(n.span, "unexpected token in attribute");
}

bool parse_meta(Parser& p, const TokenTree& bracket, Meta& m) {
    return p.in_group(bracket, [&] {
        // `#[$m]`: the whole meta in one invisible group.
        const TokenTree* g = p.peek(1) ? nullptr : p.peek();
        const bool fragment = g && g->is_group(Delimiter::none);
        // Saved before either attempt, so that the fallback can start again from the first token
        // of the brackets.
        const Parser::State before = p.state;
        const bool ok = fragment ? p.in_group(*g, [&] { return parse_meta_contents(p, m); })
                                 : parse_meta_contents(p, m) && p.at_end();
        if (ok) {
            if (fragment) m.group = delim_of(*g);
            return true;
        }
        // Exceeding the depth limit is a real failure and must not be turned into a verbatim meta.
        if (p.too_deep) return false;
        // Not a form the readers understand: keep the tokens, an invisible group's included.
        p.rewind(before);
        // The failed attempt may have filled in a path or an `unsafe` keyword, so `m` starts
        // afresh.
        m = Meta{};
        m.kind = MetaKind::verbatim;
        m.verbatim.kept_in(p.arena()).assign(p.state.pos, p.state.end);
        p.state.pos = p.state.end;
        return true;
    });
}

}  // namespace

bool parse_outer_attrs(Parser& p, List<Attribute>& out) {
    out.kept_in(p.arena());
    // Room for them all first: an attribute is large, and a vector grown by doubling holds the
    // old elements and the new at once (a type with 100,000 doc lines would need 72 MB).
    std::size_t count = 0;
    // Looks ahead without consuming. For `#[a] #![b] x` the brackets are at 1 and 4, `i` goes 0,
    // 2, 5, and the count is 2.
    for (std::size_t i = 0; p.peek_punct('#', i);) {
        const std::size_t bracket = p.peek_punct('!', i + 1) ? i + 2 : i + 1;
        if (!p.peek_group(Delimiter::bracket, bracket)) break;
        ++count;
        i = bracket + 1;
    }
    if (count > 1) out.reserve(out.size() + count);
    while (p.peek_punct('#')) {
        Attribute& a = out.emplace_back();
        a.pound = punct_of(p.bump());
        // The `!` is taken only with brackets behind it. Otherwise it stays, and the test below
        // reports the missing bracket.
        if (p.peek_punct('!') && p.peek_group(Delimiter::bracket, 1)) {
            a.bang = punct_of(p.bump());
        }
        const TokenTree* g = p.peek();
        if (!g || !g->is_group(Delimiter::bracket)) return p.expected("`[`");
        a.bracket = delim_of(*g);
        if (!parse_meta(p, *g, a.meta)) return false;
    }
    return true;
}

}  // namespace parse

// Writes the tokens in source order: invisible group, then `unsafe(...)`, then path and arguments.
// `dst` is where the wrapper goes and `inner` where the path goes; without wrappers both are
// `out`.
void print_meta(const Meta& m, token::TokenStream& out) {
    if (m.kind == MetaKind::verbatim) {
        out.insert(out.end(), m.verbatim.begin(), m.verbatim.end());
        return;
    }
    token::TokenStream* dst = &out;
    // `group` and `paren` are locals filled through `dst` and `inner`, so they are moved into
    // their parents only once complete.
    token::TokenTree group;
    if (m.group) {
        group = open_group(*m.group, out);
        dst = &group.children;
    }
    token::TokenTree paren;
    token::TokenStream* inner = dst;
    if (m.unsafe_kw) {
        print_ident(*m.unsafe_kw, *dst);
        paren = open_group(*m.unsafe_paren, out);
        inner = &paren.children;
    }
    print_path(m.path, *inner);
    if (m.kind == MetaKind::list) inner->push_back(m.list);
    if (m.kind == MetaKind::name_value) {
        print_punct(*m.eq, *inner);
        inner->insert(inner->end(), m.value.begin(), m.value.end());
    }
    // Innermost first: `paren` has to be in `group` before `group` itself is moved to `out`.
    if (m.unsafe_kw) dst->push_back(std::move(paren));
    if (m.group) out.push_back(std::move(group));
}

void print_attribute(const Attribute& a, token::TokenStream& out) {
    print_punct(a.pound, out);
    if (a.bang) print_punct(*a.bang, out);
    print_meta(a.meta, append_group(out, a.bracket));
}

void print_attributes(const List<Attribute>& attrs, token::TokenStream& out) {
    for (const Attribute& a : attrs) print_attribute(a, out);
}

}  // namespace loancast::syntax
