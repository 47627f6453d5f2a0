/*
 * Turns a parsed struct or enum into a list of variants, and writes the match patterns and arms
 * that destructure them. `Walker::create` makes one `VariantInfo` for a struct or one per enum
 * variant, each with a `BindingInfo` per field in declaration order. A field's position links the
 * parts: it names the variable bound in the pattern and serves as the index of an unnamed field.
 * Variants and bindings point into the parsed item instead of copying it, so the item has to
 * outlive them.
 */
#include "loancast/structure/walker.hpp"

#include "loancast/quote/quote.hpp"

namespace loancast::structure {

namespace {

using syntax::FieldsKind;
using token::Delimiter;
using token::Span;
using token::TokenStream;
using token::TokenTree;

// Keeps a pointer to `f`, so the field must stay where it is while the binding is in use.
BindingInfo binding_of(const syntax::Field& f, std::size_t position) {
    BindingInfo b;
    b.field = &f;
    b.position = position;
    b.first_span = f.first_span;
    b.type_first_span = f.type_first_span;
    b.last_span = f.last_span;
    return b;
}

// The name's text is in the call's arena already.
TokenTree input_ident(token::Arena& home, const syntax::Ident& i) {
    return TokenTree::make_ident(home, i.text, i.span);
}

// Unit falls in with the tuple case here; `pattern` returns before it would ask for a unit
// variant's delimiter.
Delimiter delimiter_of(FieldsKind k) {
    return k == FieldsKind::named ? Delimiter::brace : Delimiter::parenthesis;
}

}  // namespace

// Position 2 gives `__binding_2`. The number is the field's position, so names within one variant
// are distinct.
token::Text binding_name(std::size_t position) { return "__binding_" + token::decimal(position); }

TokenTree binding_ident(token::Arena& home, std::size_t position) {
    return TokenTree::make_ident(home, binding_name(position), token::SpanTable::call_site());
}

TokenTree located_binding_ident(token::Arena& home, std::size_t position, Span at) {
    return TokenTree::make_ident(home, binding_name(position), at);
}

Span BindingInfo::at_type(token::SpanTable& spans) const {
    return spans.located_at(spans.join(type_first_span, last_span));
}

// Writes a field access on `base`: `self.len` for a field named `len`, `self.1` for the second
// field of a tuple struct. The tokens all carry the span `at`.
TokenStream BindingInfo::place_in(token::Arena& home, token::Str base, Span at) const {
    TokenStream out(home);
    token::append_ident(out, base, at);
    token::append_punct(out, '.', token::Spacing::alone, at);
    // `ident()` is null for an unnamed field, which is then reached by its position.
    if (const syntax::Ident* name = ident()) {
        token::append_ident(out, name->text, at);
    } else {
        token::append_literal(out, token::decimal(position), at);
    }
    return out;
}

// `prefix` is the enum's name, or null for a struct. Both names are kept as pointers.
VariantInfo::VariantInfo(token::Arena& home, const syntax::Ident* prefix, const syntax::Ident& name,
                         const syntax::Fields& fields)
    : home_(&home), prefix_(prefix), name_(&name), kind_(fields.kind), bindings_(home) {
    bindings_.reserve(fields.fields.size());
    for (std::size_t i = 0; i < fields.fields.size(); ++i)
        bindings_.push_back(binding_of(fields.fields.items[i], i));
}

// Paths, patterns and arms are a few trees around one group: written into their stream
// directly, with no builder's room to make and drop.
TokenStream VariantInfo::path() const {
    // Gives `Name` for a struct and `Enum::Variant` for an enum variant.
    const Span call_site = token::SpanTable::call_site();
    TokenStream out(*home_);
    if (prefix_) {
        syntax::print_ident(*prefix_, out);
        // The first colon must be joint for the pair to read as `::`.
        token::append_punct(out, ':', token::Spacing::joint, call_site);
        token::append_punct(out, ':', token::Spacing::alone, call_site);
    }
    syntax::print_ident(*name_, out);
    return out;
}

// A named variant gives `E::V { x: ref __binding_0, }`, a tuple variant `E::V(ref __binding_0,)`,
// and a unit variant its bare path.
TokenStream VariantInfo::pattern(token::SpanTable& spans) const {
    TokenStream out = path();
    if (kind_ == FieldsKind::unit) return out;
    // Five is the token count of a named field's entry; a tuple field takes three, having no name
    // and colon.
    quote::Builder in(*home_, token::SpanTable::call_site(), 5 * bindings_.size());  // `x: ref __binding_0,`
    for (const BindingInfo& f : bindings_) {
        // `ident()` may be dereferenced here because fields of the named kind have a name.
        if (kind_ == FieldsKind::named) in.token(input_ident(*home_, *f.ident())).punct(":");
        const Span at = spans.located_at(spans.join(f.first_span, f.last_span));
        in.ident("ref").token(TokenTree::make_ident(*home_, f.name(), at)).punct(",");
    }
    token::append(out, TokenTree::make_group(delimiter_of(kind_), std::move(in).finish(),
                                             token::SpanTable::call_site()));
    return out;
}

// For fields of a named variant only, since `ident()` is dereferenced without a test.
TokenTree VariantInfo::field_name(const BindingInfo& f) const { return input_ident(*home_, *f.ident()); }

Delimiter VariantInfo::delimiter() const { return delimiter_of(kind_); }

Result<Walker> Walker::create(const syntax::ParsedItem& item, token::Arena& home) {
    Walker w;
    w.variants_ = token::List<VariantInfo>(home);
    switch (item.kind()) {
        case syntax::DataKind::struct_:
            // The null prefix makes `path` print the struct's name alone.
            w.variants_.emplace_back(home, nullptr, item.ident,
                                     syntax::get<syntax::DataStruct>(item.data).fields);
            break;
        case syntax::DataKind::enum_: {
            // An enum without variants leaves the list empty and is no error here.
            const auto& variants = syntax::get<syntax::DataEnum>(item.data).variants.items;
            w.variants_.reserve(variants.size());
            for (const syntax::Variant& v : variants)
                w.variants_.emplace_back(home, &item.ident, v.ident, v.fields);
            break;
        }
        case syntax::DataKind::union_:
            return CompileError::at(home, item.keyword.span, "unexpected unsupported untagged union");
    }
    return w;
}

// Writes `pattern => { body }`. The braces make the body a block, so no comma is needed before the
// next arm.
void Walker::append_arm(TokenStream& out, TokenStream pattern, TokenStream body) {
    const Span call_site = token::SpanTable::call_site();
    for (TokenTree& t : pattern) token::append(out, std::move(t));
    token::append_punct(out, '=', token::Spacing::joint, call_site);
    token::append_punct(out, '>', token::Spacing::alone, call_site);
    token::append(out, TokenTree::make_group(Delimiter::brace, std::move(body), call_site));
}

}  // namespace loancast::structure
