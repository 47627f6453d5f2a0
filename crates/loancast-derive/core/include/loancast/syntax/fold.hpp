// The rewriting traversal over types, in the manner of Clang's TreeTransform. It reaches the
// places listed once in visit.hpp (places::children), exactly those the read-only traversal
// reaches.
//
//   struct Renamer : Fold<Renamer> {
//       Lifetime fold_lifetime(Lifetime) { return Lifetime::make("'x", span); }
//       Type fold_type_path(TypePath p) {
//           if (p.path.is_ident("T") && !p.qself) return replacement;   // children not visited
//           return Fold::fold_type_path(std::move(p));                  // rewrite the children
//       }
//   };
//   Type copy = Renamer{}.fold_type(field.ty);   // takes a copy; field.ty is left as it was
//
// Nodes are taken by value and given back rebuilt: the entry points take their argument by
// value, so the caller's node is deep-copied and never changed. Inside, every child slot is
// moved out, rewritten and moved back, so what no handler touches keeps its tokens and spans.
//
// Handlers:
//   - fold_lifetime(Lifetime) -> Lifetime: every lifetime reached (default: unchanged);
//   - fold_type_path(TypePath) -> Type: every type of kind Path; it may return any type in its
//     place. The default rewrites the qualified-self type and every segment's generic
//     arguments (walk_type_path) and leaves the segment identifiers alone;
//   - fold_<Kind>(Node) -> Type per type kind, fold_Expr<Kind>(Node) -> Expr per expression
//     kind: their defaults rewrite the children (`walk`) and rebuild the node.
// Rewriting cannot fail, so nothing here returns an error.
#pragma once

#include "loancast/syntax/visit.hpp"

namespace loancast::syntax {

template <class Derived>
class Fold {
public:
    // Entry points.
    Type fold_type(Type t) {
        switch (t.kind()) {
#define LOANCAST_TYPE_KIND(Kind, Node) \
    case TypeKind::Kind:               \
        return derived().fold_##Kind(std::move(*t.template get<Node>()));
#include "loancast/syntax/type_kinds.def"
#undef LOANCAST_TYPE_KIND
        }
        return t;
    }
    Expr fold_expr(Expr e) {
        switch (e.kind()) {
#define LOANCAST_EXPR_KIND(Kind, Node) \
    case ExprKind::Kind:               \
        return derived().fold_Expr##Kind(std::move(*e.template get<Node>()));
#include "loancast/syntax/expr_kinds.def"
#undef LOANCAST_EXPR_KIND
        }
        return e;
    }
    // Any other node of the place list (a where-predicate, a bound, a path that is not a type
    // path, ...), its children rewritten.
    template <class N>
    N fold(N n) {
        walk(n);
        return n;
    }

    // User handlers.
    Lifetime fold_lifetime(Lifetime l) { return l; }
    Type fold_type_path(TypePath p) {
        walk_type_path(p);
        return Type(std::move(p));
    }

    // Rewrites the children of `n` in place.
    template <class N>
    void walk(N& n) {
        Slots s{derived()};
        places::children(s, n);
    }
    void walk_type_path(TypePath& p) { walk(p); }

    // Per-kind defaults. A type of kind Path goes to fold_type_path.
#define LOANCAST_TYPE_KIND(Kind, Node) \
    Type fold_##Kind(Node n) { return kind_default(std::move(n)); }
#include "loancast/syntax/type_kinds.def"
#undef LOANCAST_TYPE_KIND
#define LOANCAST_EXPR_KIND(Kind, Node) \
    Expr fold_Expr##Kind(Node n) {     \
        walk(n);                       \
        return Expr(std::move(n));     \
    }
#include "loancast/syntax/expr_kinds.def"
#undef LOANCAST_EXPR_KIND

private:
    template <class N>
    Type kind_default(N n) {
        walk(n);
        return Type(std::move(n));
    }
    Type kind_default(TypePath n) { return derived().fold_type_path(std::move(n)); }

    struct Slots {
        Derived& d;
        bool type(Type& t) {
            t = d.fold_type(std::move(t));
            return true;
        }
        bool expr(Expr& e) {
            e = d.fold_expr(std::move(e));
            return true;
        }
        bool lifetime(Lifetime& l) {
            l = d.fold_lifetime(std::move(l));
            return true;
        }
    };
    Derived& derived() { return static_cast<Derived&>(*this); }
};

}  // namespace loancast::syntax
