// The variant-and-field walker: the variants of a struct or enum (a struct is one variant),
// their fields bound by reference as `__binding_N`, and the token shapes a derive writes per
// variant: the pattern, the construction from one expression per field, and match arms.
//
//   Result<Walker> w = Walker::create(item, spans.arena());  // refuses a union
//   if (!w) ...w.error()...;
//   token::TokenStream arms = w->match_arms(spans, [&](const VariantInfo& v) {
//       return v.construct_with([&](const BindingInfo& b) { return expression_for(b); });
//   });
//
// Spans: every token written here carries the call site; the item's name, the variant names
// and the field names keep their input spans. A binding in a pattern resolves at the call site
// but is located at its field, from the field's first token after its attributes (its
// visibility, name or type) to its type's last token, so that a diagnostic about the binding
// points at the field's declaration and not at its doc comment; a host that cannot join spans
// takes the first. A binding written in an expression (binding_ident) is a plain call-site
// identifier, so it names the binding the pattern made; located_binding_ident is the same
// binding located elsewhere (at_type), for an expression rustc reports errors in.
//
// The walker points into the parsed item it was created from, which must outlive it.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "loancast/quote/quote.hpp"
#include "loancast/syntax/item.hpp"
#include "loancast/syntax/variant.hpp"
#include "loancast/token/error.hpp"
#include "loancast/token/text.hpp"

namespace loancast::structure {

// The walker's variants and bindings are kept in the call's arena, as nodes are.
template <class T>
requires std::is_class_v<T>
void kept_in_arena(T*);

// "__binding_<position>"
token::Text binding_name(std::size_t position);
// The identifier `__binding_<position>` with the call-site span, as expressions use it, its
// text in `home`.
token::TokenTree binding_ident(token::Arena& home, std::size_t position);
// The same resolving at the call site but located at `at` (a located span).
token::TokenTree located_binding_ident(token::Arena& home, std::size_t position, token::Span at);

// One field of a variant and its binding.
struct BindingInfo {
    const syntax::Field* field = nullptr;
    std::size_t position = 0;  // 0-based place in the variant's fields
    // The field's first token after its attributes, its type's first token, and its last
    // token (see above).
    token::Span first_span;
    token::Span type_first_span;
    token::Span last_span;

    const syntax::List<syntax::Attribute>& attrs() const { return field->attrs; }
    const syntax::Ident* ident() const { return field->ident ? &*field->ident : nullptr; }  // named only
    const syntax::Type& type() const { return field->ty; }
    token::Text name() const { return binding_name(position); }
    // A span that resolves at the call site, located at the field's type (its first token
    // where the host cannot join spans): what rustc reports an error of the field's copy or
    // clone at, as `derive(Clone)` reports one at the field's type.
    token::Span at_type(token::SpanTable& spans) const;
    // `base.x` or `base.0`: the field itself, read in place where a struct needs no match,
    // every token with the span `at` (at_type's, which resolves at the call site).
    token::TokenStream place_in(token::Arena& home, token::Str base, token::Span at) const;
};

class VariantInfo {
public:
    // What it writes is made in `home`.
    VariantInfo(token::Arena& home, const syntax::Ident* prefix, const syntax::Ident& name,
                const syntax::Fields& fields);

    // The enum's name for an enum variant, nothing for a struct.
    const syntax::Ident* prefix() const { return prefix_; }
    const syntax::Ident& name() const { return *name_; }
    syntax::FieldsKind kind() const { return kind_; }
    const token::List<BindingInfo>& bindings() const { return bindings_; }

    // `Enum::Variant`, or the struct's name alone.
    token::TokenStream path() const;
    // `Name { x: ref __binding_0, s: ref __binding_1, }`, `Name(ref __binding_0,)`, `Name`;
    // `Name {}` and `Name()` without fields. Makes the bindings' located spans in `spans`.
    token::TokenStream pattern(token::SpanTable& spans) const;
    // `Name { x: E0, s: E1, }`, `Name(E0,)`, `Name`, with `exprs[i]` for field i. Missing
    // expressions are left empty and extra ones ignored; construct_with cannot miscount.
    // Inline: the derive itself writes through construct_in_place, so only its users compile it.
    token::TokenStream construct(token::List<token::TokenStream> exprs) const {
        const auto has = [&](const BindingInfo& f) { return f.position < exprs.size(); };
        return construct_in_place([&](const BindingInfo& f) { return has(f) ? exprs[f.position].size() : 0; },
                                  [&](const BindingInfo& f, quote::Builder& in) {
                                      if (has(f)) in.tokens(std::move(exprs[f.position]));
                                  });
    }
    // As construct, with `expr(binding)` called once per field, in field order.
    template <class F>
    token::TokenStream construct_with(F&& expr) const {
        token::List<token::TokenStream> exprs(*home_);
        exprs.reserve(bindings_.size());
        for (const BindingInfo& b : bindings_) exprs.push_back(expr(b));
        return construct(std::move(exprs));
    }
    // As construct_with, each field's expression written by `write(binding, builder)` straight
    // into the construction, which `size(binding)` (at least the trees written) sizes first:
    // the expressions' tokens then move once instead of twice.
    template <class Size, class Write>
    token::TokenStream construct_in_place(Size&& size, Write&& write) const {
        token::TokenStream out = path();
        if (kind_ == syntax::FieldsKind::unit) return out;
        std::size_t n = 0;
        for (const BindingInfo& f : bindings_) n += 3 + size(f);
        quote::Builder in(*home_, token::SpanTable::call_site(), n);
        for (const BindingInfo& f : bindings_) {
            if (kind_ == syntax::FieldsKind::named) in.token(field_name(f)).punct(":");
            write(f, in);
            in.punct(",");
        }
        token::append(out, token::TokenTree::make_group(delimiter(), std::move(in).finish(),
                                                        token::SpanTable::call_site()));
        return out;
    }

private:
    // The field's name as the input wrote it, and the delimiter of the variant's fields.
    token::TokenTree field_name(const BindingInfo& f) const;
    token::Delimiter delimiter() const;

    token::Arena* home_;
    const syntax::Ident* prefix_;
    const syntax::Ident* name_;
    syntax::FieldsKind kind_;
    token::List<BindingInfo> bindings_;
};

class Walker {
public:
    // The walker of a struct or an enum. A union has none: the error "unexpected unsupported
    // untagged union" at its `union` keyword.
    // What the walker writes is made in `home`.
    static Result<Walker> create(const syntax::ParsedItem& item, token::Arena& home);

    // One for a struct, one per variant in declaration order for an enum.
    const token::List<VariantInfo>& variants() const { return variants_; }

    // For each variant: its pattern, `=>`, and a brace group holding `body(variant)`; no comma
    // between arms. The pattern is made before the body is asked for.
    template <class F>
    token::TokenStream match_arms(token::SpanTable& spans, F&& body) const {
        token::TokenStream out(spans.arena());
        for (const VariantInfo& v : variants_) {
            token::TokenStream pattern = v.pattern(spans);
            append_arm(out, std::move(pattern), body(v));
        }
        return out;
    }

private:
    static void append_arm(token::TokenStream& out, token::TokenStream pattern, token::TokenStream body);
    token::List<VariantInfo> variants_;
};

}  // namespace loancast::structure
