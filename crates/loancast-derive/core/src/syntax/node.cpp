/*
 * Prints the small leaf nodes back into a token stream with the spacing and spans they carry, and
 * builds lifetimes and groups.
 */
#include "loancast/syntax/node.hpp"

namespace loancast::syntax {

using token::TokenStream;
using token::TokenTree;

// `'a` and `a` both give the name `a`. The text is copied into `home`, so the caller's buffer may
// go away.
Lifetime Lifetime::make(token::Arena& home, token::Str text, token::Span span) {
    Lifetime l;
    l.apostrophe = Punct{'\'', token::Spacing::joint, span};
    if (!text.empty() && text.front() == '\'') text.remove_prefix(1);
    l.ident = Ident{home.copy(text), span};
    return l;
}

void print_ident(const Ident& i, TokenStream& out) { token::append_ident(out, i.text, i.span); }

void print_punct(const Punct& p, TokenStream& out) { token::append_punct(out, p.ch, p.spacing, p.span); }

void print_literal(const Literal& l, TokenStream& out) { token::append_literal(out, l.text, l.span); }

void print_colon2(const Colon2& c, TokenStream& out) {
    print_punct(c.first, out);
    print_punct(c.second, out);
}

void print_rarrow(const RArrow& r, TokenStream& out) {
    print_punct(r.dash, out);
    print_punct(r.gt, out);
}

// The group is not yet part of any stream: the caller fills its children and appends it. `beside`
// only supplies a fresh stream for them.
TokenTree open_group(const Delim& d, const TokenStream& beside) {
    TokenTree g = TokenTree::make_group(d.delimiter, beside.fresh(), d.span);
    g.open = d.open;
    g.close = d.close;
    return g;
}

// Appends first and returns the children to fill in place. Don't keep the reference across another
// append to `out`, which may move the group.
TokenStream& append_group(TokenStream& out, const Delim& d) {
    TokenTree& g = token::append_new(out);
    g.kind = token::Kind::group;
    g.delimiter = d.delimiter;
    g.span = d.span;
    g.open = d.open;
    g.close = d.close;
    return g.children;
}

void print_lifetime(const Lifetime& l, TokenStream& out) {
    if (l.group) {
        token::TokenStream& inner = append_group(out, *l.group);
        print_punct(l.apostrophe, inner);
        print_ident(l.ident, inner);
        return;
    }
    print_punct(l.apostrophe, out);
    print_ident(l.ident, out);
}

}  // namespace loancast::syntax
