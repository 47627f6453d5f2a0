/*
 * Recognises a few fixed shapes in the arguments of a list-style attribute: one name, a path
 * followed by a group, `name = value`, and names separated by commas. The readers flatten the
 * tokens first, so that invisible groups cannot hide a shape, and then match by position. A
 * mismatch gives nullopt and no error, which lets a caller try one shape after another.
 */
#include "loancast/syntax/meta.hpp"

#include <utility>

namespace loancast::syntax {

namespace {

using token::Delimiter;
using token::TokenStream;
using token::TokenTree;

// The leaves of `s` with invisible groups opened, in order. An explicit stack keeps the
// descent off the call stack whatever the nesting.
token::List<const TokenTree*> flatten(const TokenStream& s) {
    token::List<const TokenTree*> out;
    // Each entry is the unread rest of one stream, as a position and its end; the innermost open
    // group is on top.
    token::List<std::pair<const TokenTree*, const TokenTree*>> stack{{s.data(), s.data() + s.size()}};
    while (!stack.empty()) {
        auto [pos, end] = stack.back();
        if (pos == end) {
            stack.pop_back();
            continue;
        }
        // The parent moves past the group before the group is pushed: the push may move the
        // stack's storage, and the parent must resume after the group, not at it.
        stack.back().first = pos + 1;
        if (pos->is_group(Delimiter::none)) {
            stack.emplace_back(pos->children.data(), pos->children.data() + pos->children.size());
        } else {
            out.push_back(pos);
        }
    }
    return out;
}

// Uses the full keyword list, so `async` is no name here, although the parser's own is_keyword
// lets it pass.
bool is_name(const TokenTree* t) { return t->is_ident() && !is_keyword(t->text); }

Ident ident_of(const TokenTree* t) { return Ident{t->text, t->span}; }

Punct punct_of(const TokenTree* t) { return Punct{t->ch, t->spacing, t->span}; }

// `::` at `i`: a joint colon followed by a colon.
bool colon2_at(const token::List<const TokenTree*>& v, std::size_t i, std::size_t end) {
    return i + 1 < end && v[i]->is_punct(':') && v[i]->spacing == token::Spacing::joint &&
           v[i + 1]->is_punct(':');
}

// A list of nodes read from `tokens`, kept where its tokens are: in the call's arena.
template <class L>
L& beside(L& list, const TokenStream& tokens) {
    if (token::Arena* home = tokens.arena()) list.kept_in(*home);
    return list;
}

}  // namespace

token::Optional<Ident> read_single_ident(const Attribute& attr) {
    if (attr.meta.kind != MetaKind::list) return token::nullopt;
    token::List<const TokenTree*> v = flatten(attr.meta.list.children);
    if (v.size() != 1 || !is_name(v[0])) return token::nullopt;
    return ident_of(v[0]);
}

// `a::b(x)` flattens to five leaves, so end is 4: `a` at 0, the colons at 1 and 2, `b` at 3, and
// the group last. That gives two segments and one separator.
token::Optional<NestedList> read_nested_list(const Attribute& attr) {
    if (attr.meta.kind != MetaKind::list) return token::nullopt;
    token::List<const TokenTree*> v = flatten(attr.meta.list.children);
    if (v.size() < 2 || !v.back()->is_group()) return token::nullopt;
    const std::size_t end = v.size() - 1;
    NestedList out;
    beside(out.path.segments.items, attr.meta.list.children);
    beside(out.path.segments.seps, attr.meta.list.children);
    std::size_t i = 0;
    if (colon2_at(v, i, end)) {
        out.path.leading_colon = Colon2{punct_of(v[i]), punct_of(v[i + 1])};
        i += 2;
    }
    for (;;) {
        // Reaching the end here means a dangling `::`, as in `a::(x)`. Keywords are accepted, so
        // `crate::a(x)` matches.
        if (i == end || !v[i]->is_ident()) return token::nullopt;
        out.path.segments.items.push_back(PathSegment{ident_of(v[i]), {}});
        ++i;
        if (i == end) break;
        if (!colon2_at(v, i, end)) return token::nullopt;
        out.path.segments.seps.push_back(Colon2{punct_of(v[i]), punct_of(v[i + 1])});
        i += 2;
    }
    out.group = *v.back();
    return out;
}

// Exactly three leaves are needed, so `x = -1`, whose value is two tokens, does not match. The
// value is a pointer into the attribute's tokens, which must outlive the result.
token::Optional<NameValue> read_name_value(const Attribute& attr) {
    if (attr.meta.kind != MetaKind::list) return token::nullopt;
    token::List<const TokenTree*> v = flatten(attr.meta.list.children);
    if (v.size() != 3 || !v[0]->is_ident() || !v[1]->is_punct('=')) return token::nullopt;
    return NameValue{ident_of(v[0]), v[2]};
}

token::Optional<List<Ident>> read_ident_list(const TokenTree& group) {
    token::List<const TokenTree*> v = flatten(group.children);
    List<Ident> out;
    beside(out, group.children);
    // Names sit at even positions and commas at odd ones. `a, b,` passes with its trailing comma,
    // an empty group gives an empty list, and `a b` fails on the missing comma.
    for (std::size_t i = 0; i < v.size(); i += 2) {
        if (!is_name(v[i])) return token::nullopt;
        out.push_back(ident_of(v[i]));
        if (i + 1 < v.size() && !v[i + 1]->is_punct(',')) return token::nullopt;
    }
    return out;
}

}  // namespace loancast::syntax
