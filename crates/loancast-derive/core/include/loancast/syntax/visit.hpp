// The read-only traversal over types, and the one list of the places that traversals reach.
//
// `places::children(slots, node)` is that list: for each kind of node it names, in source
// order, the types, expressions and lifetimes inside it, and hands each to `slots`. The same
// function serves the read-only traversal (const nodes) and the rewriting one in fold.hpp
// (mutable nodes of a deep copy), so the two cannot drift apart.
//
// What is reached, and what is not:
//   - references: the written lifetime (if any) and the referenced type;
//   - raw pointers, slices, parenthesised types, invisible groups: the type inside; arrays: the
//     element type and the length expression; tuples: every element;
//   - type paths: the qualified-self type and the generic arguments of every segment (lifetime,
//     type and const arguments, `Item = X` and `N = 3` with any generics written on `Item`,
//     constraints `Item: Bound`, parenthesised arguments and their return type). Segment
//     identifiers are not types and are never reached;
//   - bare fn: the lifetimes of the `for<...>` binder with their bounds, every parameter type,
//     the return type;
//   - trait objects and impl Trait: every bound. A trait bound: its binder's lifetimes and its
//     path, walked like any path; a lifetime bound; of `use<...>` only the lifetimes;
//   - expressions in types: every part (expr.hpp): the type of a cast, the qualified self and
//     generic arguments of a path or a method call's turbofish, the path of a macro call, the
//     parts inside a group;
//   - a macro in type position: its path only, never the tokens between its delimiters;
//   - verbatim tokens (types, expressions, blocks, literals), `!` and `_`: nothing.
//
// Only a Type of kind Path is a *type path* for the handlers. The path of an expression, of a
// trait bound or of a macro is walked for its generic arguments (and qualified self) only, and
// in `T::Out` or `::T` the `T` is a segment of a longer path, never a type path of its own.
// The qualified self of any path (`<T as Tr>::N` in an array length too) is a type, and is
// traversed as one.
//
// Recursion follows the nesting of the nodes, which the parser bounds by syntax::max_nesting
// and token::max_group_depth together.
#pragma once

#include <type_traits>

#include "loancast/syntax/expr.hpp"
#include "loancast/syntax/variant.hpp"

namespace loancast::syntax {

namespace places {

// What a walk hands each type, expression and lifetime it reaches; each returns false to stop
// the walk. `children` does not call them for the node it is given, only for what it holds;
// Type and Expr themselves are dispatched by the traversal, which then calls `children` on the
// node of the kind held. There is one interface for rewriting walks and one for read-only
// ones, so the place list is compiled twice, not once per traversal.
struct Slots {
    virtual bool type(Type& t) = 0;
    virtual bool expr(Expr& e) = 0;
    virtual bool lifetime(Lifetime& l) = 0;

protected:
    ~Slots() = default;
};

struct ConstSlots {
    virtual bool type(const Type& t) = 0;
    virtual bool expr(const Expr& e) = 0;
    virtual bool lifetime(const Lifetime& l) = 0;

protected:
    ~ConstSlots() = default;
};

// `w` is a Slots with a mutable node, or a ConstSlots with a const one; pass a derived slots
// object through a reference to its interface.
template <class W, class N>
bool children(W& w, N& n);

namespace detail {

// A read-only walk runs the mutable place list, whose instantiation it then shares: the list
// only hands a node's parts on and never changes them, and this adapter hands each on as const.
struct AsConst final : Slots {
    explicit AsConst(ConstSlots& w) : w(w) {}
    bool type(Type& t) override { return w.type(t); }
    bool expr(Expr& e) override { return w.expr(e); }
    bool lifetime(Lifetime& l) override { return w.lifetime(l); }
    ConstSlots& w;
};

}  // namespace detail

template <class N>
bool children(ConstSlots& w, const N& n) {
    detail::AsConst mutable_view(w);
    Slots& slots = mutable_view;
    return children(slots, const_cast<N&>(n));
}

namespace detail {

template <class N, class T>
inline constexpr bool is = std::is_same_v<std::remove_const_t<N>, T>;

template <class W, class L>
bool items(W& w, L& list) {
    for (auto& item : list.items)
        if (!children(w, item)) return false;
    return true;
}

template <class W, class L>
bool types(W& w, L& list) {
    for (auto& item : list.items)
        if (!w.type(*item)) return false;
    return true;
}

template <class W, class L>
bool exprs(W& w, L& list) {
    for (auto& item : list.items)
        if (!w.expr(*item)) return false;
    return true;
}

template <class W, class L>
bool lifetimes(W& w, L& list) {
    for (auto& item : list.items)
        if (!w.lifetime(item)) return false;
    return true;
}

template <class W, class O>
bool optional(W& w, O& opt) {
    return !opt || children(w, *opt);
}

}  // namespace detail

template <class W, class N>
bool children(W& w, N& n) {
    static_assert(std::is_same_v<W, Slots> && !std::is_const_v<N>,
                  "walk through places::Slots, or places::ConstSlots with a const node");
    using detail::is;
    // Types.
    if constexpr (is<N, TypeArray>) {
        return w.type(*n.elem) && w.expr(*n.len);
    } else if constexpr (is<N, TypeBareFn>) {
        auto& f = *n.fn;
        if (!detail::optional(w, f.lifetimes)) return false;
        for (auto& arg : f.inputs.items)
            if (!w.type(*arg.ty)) return false;
        return !f.output || w.type(*f.output->ty);
    } else if constexpr (is<N, TypeGroup> || is<N, TypeParen> || is<N, TypePtr> || is<N, TypeSlice>) {
        return w.type(*n.elem);
    } else if constexpr (is<N, TypeImplTrait> || is<N, TypeTraitObject>) {
        return detail::items(w, n.bounds);
    } else if constexpr (is<N, TypeInfer> || is<N, TypeNever> || is<N, TypeVerbatim>) {
        return true;
    } else if constexpr (is<N, TypeMacro>) {
        return children(w, n.path);
    } else if constexpr (is<N, TypePath>) {
        return detail::optional(w, n.qself) && children(w, n.path);
    } else if constexpr (is<N, TypeReference>) {
        return (!n.lifetime || w.lifetime(*n.lifetime)) && w.type(*n.elem);
    } else if constexpr (is<N, TypeTuple>) {
        return detail::types(w, n.elems);
    }
    // Paths and generic arguments.
    else if constexpr (is<N, Path>) {
        for (auto& seg : n.segments.items)
            if (!children(w, seg.arguments)) return false;
        return true;
    } else if constexpr (is<N, PathArguments>) {
        return syntax::visit([&](auto& a) { return children(w, a); }, n);
    } else if constexpr (is<N, Monostate>) {
        return true;
    } else if constexpr (is<N, AngleBracketedArgs>) {
        return detail::items(w, n.args);
    } else if constexpr (is<N, ParenthesizedArgs>) {
        return detail::types(w, n.inputs) && (!n.output || w.type(*n.output->ty));
    } else if constexpr (is<N, QSelf>) {
        return w.type(*n.ty);
    } else if constexpr (is<N, GenericArgument>) {
        return syntax::visit(
            [&](auto& a) {
                using A = std::remove_const_t<std::remove_reference_t<decltype(a)>>;
                if constexpr (std::is_same_v<A, Lifetime>) {
                    return w.lifetime(a);
                } else if constexpr (std::is_same_v<A, Box<Type>>) {
                    return w.type(*a);
                } else if constexpr (std::is_same_v<A, Box<Expr>>) {
                    return w.expr(*a);
                } else {
                    return children(w, a);
                }
            },
            n.value);
    } else if constexpr (is<N, AssocType>) {
        return detail::optional(w, n.generics) && w.type(*n.ty);
    } else if constexpr (is<N, AssocConst>) {
        return detail::optional(w, n.generics) && w.expr(*n.value);
    } else if constexpr (is<N, Constraint>) {
        return detail::optional(w, n.generics) && detail::items(w, n.bounds);
    }
    // Bounds, binders and where-predicates.
    else if constexpr (is<N, TypeParamBound>) {
        return syntax::visit(
            [&](auto& b) {
                using B = std::remove_const_t<std::remove_reference_t<decltype(b)>>;
                if constexpr (std::is_same_v<B, Lifetime>) {
                    return w.lifetime(b);
                } else {
                    return children(w, b);
                }
            },
            n.value);
    } else if constexpr (is<N, TraitBound>) {
        return detail::optional(w, n.lifetimes) && children(w, n.path);
    } else if constexpr (is<N, PreciseCapture>) {
        // Identifiers in a capture list name parameters; they are not type paths.
        for (auto& p : n.params.items)
            if (auto* l = syntax::get_if<Lifetime>(&p.value); l && !w.lifetime(*l)) return false;
        return true;
    } else if constexpr (is<N, BoundLifetimes>) {
        return detail::items(w, n.lifetimes);
    } else if constexpr (is<N, LifetimeParam>) {
        return w.lifetime(n.lifetime) && detail::lifetimes(w, n.bounds);
    } else if constexpr (is<N, WherePredicate>) {
        return syntax::visit([&](auto& p) { return children(w, p); }, n.value);
    } else if constexpr (is<N, PredicateLifetime>) {
        return w.lifetime(n.lifetime) && detail::lifetimes(w, n.bounds);
    } else if constexpr (is<N, PredicateType>) {
        return detail::optional(w, n.lifetimes) && w.type(*n.bounded_ty) && detail::items(w, n.bounds);
    }
    // Expressions.
    else if constexpr (is<N, ExprCast>) {
        return w.type(*n.ty);
    } else if constexpr (is<N, ExprGroup> || is<N, ExprSeq>) {
        for (auto& part : n.parts)
            if (!w.expr(part)) return false;
        return true;
    } else if constexpr (is<N, ExprMacro>) {
        return children(w, n.path);
    } else if constexpr (is<N, ExprPath>) {
        return detail::optional(w, n.qself) && children(w, n.path);
    } else if constexpr (is<N, ExprTurbofish>) {
        return children(w, n.args);
    } else if constexpr (is<N, ExprVerbatim>) {
        return true;
    } else {
        static_assert(!std::is_same_v<N, N>, "node kind missing from the place list");
    }
}

}  // namespace places

// The read-only traversal, in the manner of Clang's RecursiveASTVisitor.
//
//   struct Finder : Visit {
//       bool visit_lifetime(const Lifetime& l) override { ...; return true; }
//       bool visit_type_path(const TypePath& p) override { ...; return true; }
//   };
//   Finder f; f.traverse_type(ty);
//
// Every member returns false to stop the whole walk (the entry point then returns false).
// `visit_lifetime` and `visit_type_path` are the user handlers; returning true from
// `visit_type_path` continues into the path's children (qualified self and segment arguments),
// as the default `traverse_type_path` does after it. To decide about descending, override
// `traverse_type_path` instead: do the work, then either call `walk_type_path` (the children)
// or return true without it. Each type kind also has `traverse_<Kind>` (from type_kinds.def)
// and each expression kind `traverse_Expr<Kind>`, overridable the same way: their defaults walk
// the node's children through `walk`. The members are virtual and compiled once, in visit.cpp.
class Visit {
public:
    virtual ~Visit() = default;

    // Entry points.
    virtual bool traverse_type(const Type& t);
    virtual bool traverse_expr(const Expr& e);
    virtual bool traverse_lifetime(const Lifetime& l) { return visit_lifetime(l); }
    virtual bool traverse_type_path(const TypePath& p) { return visit_type_path(p) && walk_type_path(p); }

    // The children of any other node of the place list: a where-predicate, a bound, a path
    // that is not a type path (it is not handed to visit_type_path), generic arguments, ...
    template <class N>
    bool walk(const N& n) {
        Reached s{*this};
        places::ConstSlots& slots = s;
        return places::children(slots, n);
    }
    bool walk_type_path(const TypePath& p);

    // Per-kind defaults. A type of kind Path goes to traverse_type_path.
#define LOANCAST_TYPE_KIND(Kind, Node) virtual bool traverse_##Kind(const Node& n);
#include "loancast/syntax/type_kinds.def"
#undef LOANCAST_TYPE_KIND
#define LOANCAST_EXPR_KIND(Kind, Node) virtual bool traverse_Expr##Kind(const Node& n);
#include "loancast/syntax/expr_kinds.def"
#undef LOANCAST_EXPR_KIND

    // User handlers.
    virtual bool visit_lifetime(const Lifetime&) { return true; }
    virtual bool visit_type_path(const TypePath&) { return true; }

private:
    struct Reached final : places::ConstSlots {
        explicit Reached(Visit& v) : v(v) {}
        bool type(const Type& t) override { return v.traverse_type(t); }
        bool expr(const Expr& e) override { return v.traverse_expr(e); }
        bool lifetime(const Lifetime& l) override { return v.traverse_lifetime(l); }
        Visit& v;
    };
};

}  // namespace loancast::syntax
