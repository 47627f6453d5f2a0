// The rewriting traversal over types, in the manner of Clang's TreeTransform. It reaches the
// places listed once in visit.hpp (places::children), exactly those the read-only traversal
// reaches.
//
//   struct Renamer : Fold {
//       Lifetime fold_lifetime(Lifetime) override { return Lifetime::make(home, "'x", span); }
//       Type fold_type_path(TypePath p) override {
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
//   - fold_<Kind>(Node&&) -> Type per type kind, fold_Expr<Kind>(Node&&) -> Expr per
//     expression kind: the node held, which is theirs to take; their defaults rewrite its
//     children (`walk`) and rebuild it. (A reference, so that the dispatch does not build a
//     node to pass at every kind.)
// Rewriting cannot fail, so nothing here returns an error. The members are virtual and compiled
// once, in fold.cpp.
#pragma once

#include "loancast/syntax/visit.hpp"

namespace loancast::syntax {

class Fold {
public:
    virtual ~Fold() = default;

    // Entry points.
    virtual Type fold_type(Type t);
    virtual Expr fold_expr(Expr e);
    // Any other node of the place list (a where-predicate, a bound, a path that is not a type
    // path, ...), its children rewritten.
    template <class N>
    N fold(N n) {
        walk(n);
        return n;
    }

    // User handlers.
    virtual Lifetime fold_lifetime(Lifetime l) { return l; }
    virtual Type fold_type_path(TypePath p);

    // Rewrites the children of `n` in place.
    template <class N>
    void walk(N& n) {
        Reached s{*this};
        places::Slots& slots = s;
        places::children(slots, n);
    }
    void walk_type_path(TypePath& p);

    // Per-kind defaults. A type of kind Path goes to fold_type_path.
#define LOANCAST_TYPE_KIND(Kind, Node) virtual Type fold_##Kind(Node&& n);
#include "loancast/syntax/type_kinds.def"
#undef LOANCAST_TYPE_KIND
#define LOANCAST_EXPR_KIND(Kind, Node) virtual Expr fold_Expr##Kind(Node&& n);
#include "loancast/syntax/expr_kinds.def"
#undef LOANCAST_EXPR_KIND

private:
    struct Reached final : places::Slots {
        explicit Reached(Fold& f) : f(f) {}
        bool type(Type& t) override {
            t = f.fold_type(std::move(t));
            return true;
        }
        bool expr(Expr& e) override {
            e = f.fold_expr(std::move(e));
            return true;
        }
        bool lifetime(Lifetime& l) override {
            l = f.fold_lifetime(std::move(l));
            return true;
        }
        Fold& f;
    };
};

}  // namespace loancast::syntax
