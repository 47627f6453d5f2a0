// Paths: `a::b<T>::c`, `::x`, `Fn(A) -> B`, the generic arguments of their segments, and the
// qualified self of `<T as Trait>::X`.
#pragma once

#include <cstdint>

#include "loancast/syntax/node.hpp"
#include "loancast/syntax/variant.hpp"

namespace loancast::syntax {

struct GenericArgument;
struct TypeParamBound;

// `<'a, T, N, Item = X>`, optionally after `::` (turbofish).
struct AngleBracketedArgs {
    token::Optional<Colon2> colon2;
    Punct lt;
    Punctuated<GenericArgument> args;
    Punct gt;
};

// `-> T`
struct ReturnType {
    RArrow arrow;
    Box<Type> ty;
};

// `(A, B) -> C` in `Fn(A, B) -> C`.
struct ParenthesizedArgs {
    Delim paren;
    Punctuated<Box<Type>> inputs;
    token::Optional<ReturnType> output;
};

// Nothing, angle-bracketed arguments or parenthesised arguments.
using PathArguments = OneOf<Monostate, AngleBracketedArgs, ParenthesizedArgs>;

struct PathSegment {
    Ident ident;
    PathArguments arguments;
};

// The first `segments` segments of a path (with its leading `::` and, in a TypePath or an
// expression path, the qualified self) arrived inside one invisible group, as `$ty::Assoc` or
// `$p<T>` do. Printing wraps those tokens back into the group.
// With `args_outside`, the generic arguments of the last of those segments follow the group.
// With `in_qself`, the group held the trait of the qualified self, as `<T as $tr>::X` does:
// it covers the tokens after `as`, not the `<` and the type before them.
struct PathGroup {
    Delim delim;
    std::size_t segments = 0;
    bool args_outside = false;
    bool in_qself = false;
};

struct Path {
    token::Optional<Colon2> leading_colon;
    Punctuated<PathSegment, Colon2> segments;
    // Innermost first; empty for a path written in one piece.
    List<PathGroup> groups;

    // One identifier: no leading `::`, one segment, no arguments (nor any qualified self,
    // which the Path does not hold).
    const Ident* get_ident() const;
    bool is_ident(token::Str text) const;
};

// `<T as Trait>::X`: `ty` is `T`; `position` is how many leading segments of the path belong
// to the trait (0 for `<T>::X`, where `as_token` is also empty).
struct QSelf {
    Punct lt;
    Box<Type> ty;
    std::size_t position = 0;
    token::Optional<Ident> as_token;
    Punct gt;
};

// `Item = T` (with the associated item's own generics, `Item<'a> = T`).
struct AssocType {
    Ident ident;
    token::Optional<AngleBracketedArgs> generics;
    Punct eq;
    Box<Type> ty;
};

// `N = 3`
struct AssocConst {
    Ident ident;
    token::Optional<AngleBracketedArgs> generics;
    Punct eq;
    Box<Expr> value;
};

// `Item: Bound + Other`
struct Constraint {
    Ident ident;
    token::Optional<AngleBracketedArgs> generics;
    Punct colon;
    Punctuated<TypeParamBound> bounds;
};

enum class GenericArgumentKind : std::uint8_t {
    lifetime,
    type,
    constant,
    assoc_type,
    assoc_const,
    constraint
};

struct GenericArgument {
    OneOf<Lifetime, Box<Type>, Box<Expr>, AssocType, AssocConst, Constraint> value;

    GenericArgumentKind kind() const { return static_cast<GenericArgumentKind>(value.index()); }
};
static_assert(alternatives_are<decltype(GenericArgument::value), Lifetime, Box<Type>, Box<Expr>, AssocType,
                               AssocConst, Constraint>(
    GenericArgumentKind::lifetime, GenericArgumentKind::type, GenericArgumentKind::constant,
    GenericArgumentKind::assoc_type, GenericArgumentKind::assoc_const, GenericArgumentKind::constraint));

void print_path(const Path& p, token::TokenStream& out);
// A path with its optional qualified self, as a type path or an expression path prints.
void print_qpath(const token::Optional<QSelf>& qself, const Path& p, token::TokenStream& out);
void print_path_arguments(const PathArguments& a, token::TokenStream& out);
void print_angle_bracketed(const AngleBracketedArgs& a, token::TokenStream& out);
void print_generic_argument(const GenericArgument& a, token::TokenStream& out);
void print_return_type(const ReturnType& r, token::TokenStream& out);

}  // namespace loancast::syntax

// A constraint (`Item: Bound`) holds bounds, and a bound holds a path: the two headers are one
// grammar. Bounds are completed here, after the path types they need, so that including either
// header gives nodes that can be copied.
#include "loancast/syntax/generics.hpp"  // IWYU pragma: export
