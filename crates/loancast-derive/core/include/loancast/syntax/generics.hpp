// Generic parameters, bounds and where clauses.
#pragma once

#include <cstdint>

#include "loancast/syntax/attr.hpp"

namespace loancast::syntax {

// Complete once attr.hpp is, which may include this header before it defines Attribute.
struct Attribute;

// `'a: 'b + 'c`, with attributes.
struct LifetimeParam {
    List<Attribute> attrs;
    Lifetime lifetime;
    token::Optional<Punct> colon;
    Punctuated<Lifetime> bounds;
};

// `for<'a, 'b: 'a>`
struct BoundLifetimes {
    Ident for_kw;
    Punct lt;
    Punctuated<LifetimeParam> lifetimes;
    Punct gt;
};

// The modifier in front of a trait bound: `?Sized`, `~const Trait`, `const Trait`.
enum class TraitBoundModifier : std::uint8_t { none, maybe, maybe_const, constant };

// `?for<'a> Trait<'a>`, `(Trait)`, `~const Trait`.
struct TraitBound {
    token::Optional<Delim> paren;  // written `(Trait)`
    TraitBoundModifier modifier = TraitBoundModifier::none;
    List<Punct> modifier_puncts;  // `?` or `~`
    token::Optional<Ident> const_kw;
    token::Optional<BoundLifetimes> lifetimes;
    Path path;
};

// One parameter of a `use<'a, T>` capture list.
struct CapturedParam {
    OneOf<Lifetime, Ident> value;
};

// `use<'a, T>` in `impl Trait + use<'a, T>`.
struct PreciseCapture {
    Ident use_kw;
    Punct lt;
    Punctuated<CapturedParam> params;
    Punct gt;
};

enum class TypeParamBoundKind : std::uint8_t { trait, lifetime, precise_capture };

struct TypeParamBound {
    OneOf<TraitBound, Lifetime, PreciseCapture> value;

    TypeParamBoundKind kind() const { return static_cast<TypeParamBoundKind>(value.index()); }
};
static_assert(alternatives_are<decltype(TypeParamBound::value), TraitBound, Lifetime, PreciseCapture>(
    TypeParamBoundKind::trait, TypeParamBoundKind::lifetime, TypeParamBoundKind::precise_capture));

// `#[attr] T: Bound + 'a = Default`
struct TypeParam {
    List<Attribute> attrs;
    Ident ident;
    token::Optional<Punct> colon;
    Punctuated<TypeParamBound> bounds;
    token::Optional<Punct> eq;
    token::Optional<Box<Type>> default_type;
};

// `const N: usize = 3`
struct ConstParam {
    List<Attribute> attrs;
    Ident const_kw;
    Ident ident;
    Punct colon;
    Box<Type> ty;
    token::Optional<Punct> eq;
    token::Optional<Box<Expr>> default_value;
};

enum class GenericParamKind : std::uint8_t { lifetime, type, constant };

struct GenericParam {
    OneOf<LifetimeParam, TypeParam, ConstParam> value;

    GenericParamKind kind() const { return static_cast<GenericParamKind>(value.index()); }
};
static_assert(alternatives_are<decltype(GenericParam::value), LifetimeParam, TypeParam, ConstParam>(
    GenericParamKind::lifetime, GenericParamKind::type, GenericParamKind::constant));

// `'a: 'b + 'c`
struct PredicateLifetime {
    Lifetime lifetime;
    Punct colon;
    Punctuated<Lifetime> bounds;
};

// `for<'a> T: Bound<'a>`
struct PredicateType {
    token::Optional<BoundLifetimes> lifetimes;
    Box<Type> bounded_ty;
    Punct colon;
    Punctuated<TypeParamBound> bounds;
};

enum class WherePredicateKind : std::uint8_t { lifetime, type };

struct WherePredicate {
    OneOf<PredicateLifetime, PredicateType> value;

    WherePredicateKind kind() const { return static_cast<WherePredicateKind>(value.index()); }
};
static_assert(alternatives_are<decltype(WherePredicate::value), PredicateLifetime, PredicateType>(
    WherePredicateKind::lifetime, WherePredicateKind::type));

struct WhereClause {
    Ident where_kw;
    Punctuated<WherePredicate> predicates;
};

// `<...>` and the where clause. Where the where clause stands in the item (before the body,
// or after the fields of a tuple struct) follows from the item's shape.
struct Generics {
    token::Optional<Punct> lt;
    Punctuated<GenericParam> params;
    token::Optional<Punct> gt;
    token::Optional<WhereClause> where_clause;
};

void print_lifetime_param(const LifetimeParam& p, token::TokenStream& out);
void print_bound_lifetimes(const BoundLifetimes& b, token::TokenStream& out);
void print_trait_bound(const TraitBound& b, token::TokenStream& out);
void print_bound(const TypeParamBound& b, token::TokenStream& out);
void print_bounds(const Punctuated<TypeParamBound>& b, token::TokenStream& out);
void print_type_param(const TypeParam& p, token::TokenStream& out);
void print_generic_param(const GenericParam& p, token::TokenStream& out);
void print_where_predicate(const WherePredicate& p, token::TokenStream& out);
void print_where_clause(const WhereClause& w, token::TokenStream& out);
// The `<...>` part only.
void print_generic_params(const Generics& g, token::TokenStream& out);

}  // namespace loancast::syntax
