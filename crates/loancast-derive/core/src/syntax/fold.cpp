/*
 * Rewrites type and expression trees by value. fold_type and fold_expr switch on the node's kind
 * and move the held node into the matching handler, whose default body here walks the node in
 * place and wraps it again. Type paths take a detour through fold_type_path and walk_type_path.
 */
#include "loancast/syntax/fold.hpp"

namespace loancast::syntax {

namespace {

// The handler's own node, rewritten in place and moved once into the result.
template <class N>
Type fold_default(Fold& f, N& n) {
    f.walk(n);
    return Type(std::move(n));
}
// For a TypePath, overload resolution prefers this plain function to the template above, which is
// what sends path nodes to fold_type_path.
Type fold_default(Fold& f, TypePath& n) { return f.fold_type_path(std::move(n)); }

}  // namespace

Type Fold::fold_type(Type t) {
    switch (t.kind()) {
#define LOANCAST_TYPE_KIND(Kind, Node) \
    case TypeKind::Kind:               \
        return fold_##Kind(std::move(t.value.held<Node>()));
#include "loancast/syntax/type_kinds.def"
#undef LOANCAST_TYPE_KIND
    }
    // Reached just for a kind outside the list; nothing has been moved from `t` on this way.
    return t;
}

Expr Fold::fold_expr(Expr e) {
    switch (e.kind()) {
#define LOANCAST_EXPR_KIND(Kind, Node) \
    case ExprKind::Kind:               \
        return fold_Expr##Kind(std::move(e.value.held<Node>()));
#include "loancast/syntax/expr_kinds.def"
#undef LOANCAST_EXPR_KIND
    }
    return e;
}

Type Fold::fold_type_path(TypePath p) {
    walk_type_path(p);
    return Type(std::move(p));
}

void Fold::walk_type_path(TypePath& p) { walk(p); }

#define LOANCAST_TYPE_KIND(Kind, Node) \
    Type Fold::fold_##Kind(Node&& n) { return fold_default(*this, n); }
#include "loancast/syntax/type_kinds.def"
#undef LOANCAST_TYPE_KIND
#define LOANCAST_EXPR_KIND(Kind, Node)     \
    Expr Fold::fold_Expr##Kind(Node&& n) { \
        walk(n);                           \
        return Expr(std::move(n));         \
    }
#include "loancast/syntax/expr_kinds.def"
#undef LOANCAST_EXPR_KIND

}  // namespace loancast::syntax
