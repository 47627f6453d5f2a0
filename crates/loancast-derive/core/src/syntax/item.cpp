/*
 * Parses a whole `struct`, `enum` or `union` definition into a ParsedItem: attributes, visibility,
 * keyword, name, generics and then the body that the keyword calls for. The steps run in source
 * order over one Parser, and the first that fails ends the parse. The item's generics are handed
 * down to the struct body because a tuple struct has its where clause after the fields. Fields and
 * variants are read as comma lists inside their group, with storage sized beforehand from the
 * number of commas.
 */
#include "loancast/syntax/item.hpp"

#include "parser.hpp"

namespace loancast::syntax {

namespace parse {

namespace {

// The caller must have had `g` accepted by is_restriction; the one-word form below depends on it.
bool parse_restriction(Parser& p, const TokenTree& g, Visibility& out) {
    return p.in_group(g, [&] {
        if (p.peek_ident("in")) {
            out.in_kw = ident_of(p.bump());
            return parse_path(p, out.path, PathStyle::mod);
        }
        // Only `crate`, `self` or `super` can stand here, so the word is taken unchecked and
        // stored as a path of one segment.
        PathSegment seg;
        seg.ident = ident_of(p.bump());
        p.in_arena(out.path.segments).items.push_back(std::move(seg));
        return true;
    });
}

// `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`; any other group after `pub` is the
// start of something else (the tuple type of a tuple struct field: `pub (A, B)`).
bool is_restriction(const TokenTree* g) {
    if (!g || !g->is_group(Delimiter::parenthesis) || g->children.empty()) return false;
    const TokenTree& first = g->children.front();
    if (first.is_ident("in")) return g->children.size() >= 2;
    return g->children.size() == 1 &&
           (first.is_ident("crate") || first.is_ident("self") || first.is_ident("super"));
}

// An upper bound of the items of a comma-separated group, to size the lists once: moving a
// large list of big nodes on every growth costs more than the scan.
std::size_t count_items(const TokenTree& g) {
    // Only commas directly in the group count, not those inside nested groups. `a: A, b: B,` has
    // two commas and gives 3 for two fields. The comma in `Map<K, V>` counts too, as angle
    // brackets form no group, so the result can be too high but not too low.
    std::size_t n = 1;
    for (const TokenTree& t : g.children) n += t.is_punct(',');
    return n;
}

// The next token must be a group, since it is dereferenced unchecked; the callers peek for it
// first.
bool parse_fields(Parser& p, FieldsKind kind, Fields& out) {
    const TokenTree& g = *p.peek();
    out.kind = kind;
    out.delim = delim_of(g);
    // The list is tied to the arena before the reserves, so that the reserved storage comes from
    // there.
    p.in_arena(out.fields);
    out.fields.items.reserve(count_items(g));
    out.fields.seps.reserve(count_items(g));
    return p.in_group(g, [&] {
        return parse_comma_list(p, out.fields, [&](Field& f) {
            if (!parse_outer_attrs(p, f.attrs)) return false;
            // Every part of a field is taken whole at this level, invisible groups included.
            const TokenTree* begin = p.state.pos;
            if (!parse_visibility(p, f.vis)) return false;
            // Tuple fields skip this and keep ident and colon unset.
            if (kind == FieldsKind::named) {
                Ident name;
                Punct colon;
                if (!p.parse_name(name) || !p.parse_punct(':', colon)) return false;
                f.ident = std::move(name);
                f.colon = colon;
            }
            const TokenTree* type_begin = p.state.pos;
            if (!parse_type(p, f.ty)) return false;
            // For `#[x] pub a: u8` the field runs from `pub` to `u8` and the type starts at `u8`;
            // attributes are left out because begin is taken after them. Where no span can be
            // found, each value falls back on the one before it.
            f.first_span = token::first_span(begin, p.state.pos).value_or(token::SpanTable::call_site());
            f.last_span = token::last_span(begin, p.state.pos).value_or(f.first_span);
            f.type_first_span = token::first_span(type_begin, p.state.pos).value_or(f.last_span);
            return true;
        });
    });
}

// A variant with neither braces nor parentheses keeps its default fields. The discriminant is
// looked for after the fields, so `B(u8) = 3` is read as well as `B = 3`.
bool parse_variant(Parser& p, Variant& v) {
    if (!parse_outer_attrs(p, v.attrs) || !parse_visibility(p, v.vis) || !p.parse_name(v.ident)) return false;
    if (p.peek_group(Delimiter::brace)) {
        if (!parse_fields(p, FieldsKind::named, v.fields)) return false;
    } else if (p.peek_group(Delimiter::parenthesis)) {
        if (!parse_fields(p, FieldsKind::unnamed, v.fields)) return false;
    }
    if (p.peek_punct('=')) {
        v.eq = punct_of(p.bump());
        Expr e;
        if (!parse_expr_in_context(p, e, true)) return false;
        v.discriminant = std::move(e);
    }
    return true;
}

bool parse_enum_body(Parser& p, DataEnum& out) {
    const TokenTree* g = p.peek();
    if (!g || !g->is_group(Delimiter::brace)) return p.expected("`{`");
    out.brace = delim_of(*g);
    p.in_arena(out.variants);
    out.variants.items.reserve(count_items(*g));
    out.variants.seps.reserve(count_items(*g));
    return p.in_group(*g, [&] {
        return parse_comma_list(p, out.variants, [&](Variant& v) { return parse_variant(p, v); });
    });
}

// Brace and unit structs have the where clause before the body, tuple structs after it, as in
// `struct S<T>(T) where T: Copy;`. Both places are tried, and generics.where_clause shows which
// one had it.
bool parse_struct_body(Parser& p, Generics& generics, DataStruct& out) {
    if (!parse_where_clause(p, generics.where_clause)) return false;
    const TokenTree* t = p.peek();
    if (t && t->is_group(Delimiter::brace)) return parse_fields(p, FieldsKind::named, out.fields);
    // Once a where clause has been read, parentheses are no longer a valid body, so this branch is
    // skipped and the error below asks for `{` or `;`.
    if (t && t->is_group(Delimiter::parenthesis) && !generics.where_clause) {
        if (!parse_fields(p, FieldsKind::unnamed, out.fields)) return false;
        if (!parse_where_clause(p, generics.where_clause)) return false;
        Punct semi;
        if (!p.parse_punct(';', semi)) return false;
        out.semi = semi;
        return true;
    }
    if (t && t->is_punct(';')) {
        out.fields.kind = FieldsKind::unit;
        out.semi = punct_of(p.bump());
        return true;
    }
    if (generics.where_clause) return p.expected("`{` or `;`");
    return p.expected("one of: `where`, `{`, `(`, `;`");
}

bool parse_item(Parser& p, ParsedItem& item) {
    if (!parse_outer_attrs(p, item.attrs) || !parse_visibility(p, item.vis)) return false;
    const TokenTree* t = p.peek();
    if (!t || !(t->is_ident("struct") || t->is_ident("enum") || t->is_ident("union"))) {
        return p.expected("one of: `struct`, `enum`, `union`");
    }
    item.keyword = ident_of(p.bump());
    if (!p.parse_name(item.ident) || !parse_generics(p, item.generics)) return false;
    // The check above lets only three keywords through, so what is neither `struct` nor `enum`
    // further down is a union.
    if (item.keyword.text == "struct") {
        DataStruct s;
        if (!parse_struct_body(p, item.generics, s)) return false;
        item.data = std::move(s);
        return true;
    }
    // Enums and unions have their where clause in front of the braces; structs have left by now,
    // having read their own.
    if (!parse_where_clause(p, item.generics.where_clause)) return false;
    if (item.keyword.text == "enum") {
        DataEnum e;
        if (!parse_enum_body(p, e)) return false;
        item.data = std::move(e);
        return true;
    }
    DataUnion u;
    if (!p.peek_group(Delimiter::brace)) return p.expected("`{`");
    if (!parse_fields(p, FieldsKind::named, u.fields)) return false;
    item.data = std::move(u);
    return true;
}

}  // namespace

// Finding no visibility is a success that takes nothing and leaves `out` alone.
bool parse_visibility(Parser& p, Visibility& out) {
    const TokenTree* t = p.peek();
    if (t && t->is_group(Delimiter::none)) {
        // `$v:vis`: an invisible group that holds a visibility or nothing.
        if (!t->children.empty() && !t->children.front().is_ident("pub")) return true;
        // The group's content is read into a separate node, which then replaces `out`; the group
        // delimiters are set after the move, which would otherwise overwrite them. An empty group
        // is taken as well and gives the default visibility with group set.
        Visibility inner;
        if (!p.in_group(*t, [&] { return parse_visibility(p, inner); })) return false;
        out = std::move(inner);
        out.group = delim_of(*t);
        return true;
    }
    if (!t || !t->is_ident("pub")) return true;
    out.pub_kw = ident_of(p.bump());
    out.kind = VisibilityKind::pub;
    if (is_restriction(p.peek())) {
        out.kind = VisibilityKind::restricted;
        out.paren = delim_of(*p.peek());
        return parse_restriction(p, *p.peek(), out);
    }
    return true;
}

}  // namespace parse

Result<ParsedItem> parse_item(const token::TokenStream& tokens, token::SpanTable& spans, std::size_t limit) {
    return parse::parse_whole<ParsedItem>(
        tokens, spans, [](parse::Parser& p, ParsedItem& v) { return parse::parse_item(p, v); }, limit);
}

}  // namespace loancast::syntax
