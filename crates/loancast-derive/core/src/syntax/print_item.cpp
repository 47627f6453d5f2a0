// Printing a whole item and the parts of it that only a whole item prints: the expander's echo
// and the round-trip tests print items back; the derive prints types, bounds and predicates
// only, so these are compiled for the tools alone.
#include "loancast/syntax/generics.hpp"
#include "loancast/syntax/item.hpp"

namespace loancast::syntax {

// The colon is kept apart from the bounds, so `T:` with nothing after it prints its colon too. The
// default is an optional box, hence the double dereference.
void print_type_param(const TypeParam& p, token::TokenStream& out) {
    print_attributes(p.attrs, out);
    print_ident(p.ident, out);
    if (p.colon) print_punct(*p.colon, out);
    print_bounds(p.bounds, out);
    if (p.eq) print_punct(*p.eq, out);
    if (p.default_type) print_type(**p.default_type, out);
}

void print_generic_param(const GenericParam& p, token::TokenStream& out) {
    if (auto* l = syntax::get_if<LifetimeParam>(&p.value)) {
        print_lifetime_param(*l, out);
    } else if (auto* t = syntax::get_if<TypeParam>(&p.value)) {
        print_type_param(*t, out);
    } else {
        const ConstParam& c = syntax::get<ConstParam>(p.value);
        print_attributes(c.attrs, out);
        print_ident(c.const_kw, out);
        print_ident(c.ident, out);
        print_punct(c.colon, out);
        print_type(*c.ty, out);
        if (c.eq) print_punct(*c.eq, out);
        if (c.default_value) print_expr(**c.default_value, out);
    }
}

void print_where_clause(const WhereClause& w, token::TokenStream& out) {
    print_ident(w.where_kw, out);
    print_punctuated(w.predicates, out, print_where_predicate);
}

// Leaves out the where clause, whose place depends on the kind of item; print_item puts it there.
void print_generic_params(const Generics& g, token::TokenStream& out) {
    if (g.lt) print_punct(*g.lt, out);
    print_punctuated(g.params, out, print_generic_param);
    if (g.gt) print_punct(*g.gt, out);
}

// Prints nothing for a private item, unless its visibility came in an invisible group: that group
// is then printed even when empty. `pub(in a::b)` gives `pub` and a parenthesis group holding the
// rest.
void print_visibility(const Visibility& v, token::TokenStream& out) {
    token::TokenTree g;
    // `dst` is bound to the children of `g` before `g` is filled. Assigning to `g` below keeps the
    // reference valid, since it is still the same object, but `g` may be moved away only after the
    // last write through `dst`.
    token::TokenStream& dst = v.group ? g.children : out;
    if (v.group) g = open_group(*v.group, out);
    if (v.pub_kw) print_ident(*v.pub_kw, dst);
    if (v.kind == VisibilityKind::restricted) {
        token::TokenTree paren = open_group(*v.paren, out);
        if (v.in_kw) print_ident(*v.in_kw, paren.children);
        print_path(v.path, paren.children);
        dst.push_back(std::move(paren));
    }
    if (v.group) token::append(out, std::move(g));
}

// A tuple field has neither name nor colon, so `pub u8` prints as just visibility and type.
void print_field(const Field& f, token::TokenStream& out) {
    print_attributes(f.attrs, out);
    print_visibility(f.vis, out);
    if (f.ident) print_ident(*f.ident, out);
    if (f.colon) print_punct(*f.colon, out);
    print_type(f.ty, out);
}

void print_fields(const Fields& f, token::TokenStream& out) {
    // A unit has no group at all, unlike an empty `{}` or `()`, which still prints its delimiters.
    if (f.kind == FieldsKind::unit) return;
    token::TokenStream& inner = append_group(out, f.delim);
    print_punctuated(f.fields, inner, print_field);
}

void print_variant(const Variant& v, token::TokenStream& out) {
    print_attributes(v.attrs, out);
    print_visibility(v.vis, out);
    print_ident(v.ident, out);
    print_fields(v.fields, out);
    if (v.eq) print_punct(*v.eq, out);
    if (v.discriminant) print_expr(*v.discriminant, out);
}

void print_item(const ParsedItem& item, token::TokenStream& out) {
    print_attributes(item.attrs, out);
    print_visibility(item.vis, out);
    print_ident(item.keyword, out);
    print_ident(item.ident, out);
    print_generic_params(item.generics, out);
    const auto& where = item.generics.where_clause;
    if (auto* s = syntax::get_if<DataStruct>(&item.data)) {
        // A tuple struct has its where clause after the fields, `struct S<T>(T) where T: A;`, and
        // a braced one before them. A unit struct takes the second branch, where print_fields adds
        // nothing and the clause lands just before the `;`.
        if (s->fields.kind == FieldsKind::unnamed) {
            print_fields(s->fields, out);
            if (where) print_where_clause(*where, out);
        } else {
            if (where) print_where_clause(*where, out);
            print_fields(s->fields, out);
        }
        if (s->semi) print_punct(*s->semi, out);
        return;
    }
    if (where) print_where_clause(*where, out);
    if (auto* e = syntax::get_if<DataEnum>(&item.data)) {
        token::TokenStream& inner = append_group(out, e->brace);
        print_punctuated(e->variants, inner, print_variant);
        return;
    }
    // Neither struct nor enum, so the data must be a union, printed like a braced struct with the
    // where clause first.
    print_fields(syntax::get<DataUnion>(item.data).fields, out);
}

}  // namespace loancast::syntax
