/*
 * Routes syntax-tree nodes to one traverse method per node kind. The .def lists are expanded
 * twice, first into switch cases that fetch the held node and call its method, then into default
 * bodies for those methods. The defaults descend through walk, and its bool is handed back up
 * unchanged.
 */
#include "loancast/syntax/visit.hpp"

namespace loancast::syntax {

namespace {

template <class N>
bool visit_default(Visit& v, const N& n) {
    return v.walk(n);
}
// A non-template overload wins over the template, so a TypePath goes through traverse_type_path
// and not straight to walk.
bool visit_default(Visit& v, const TypePath& n) { return v.traverse_type_path(n); }

}  // namespace

bool Visit::traverse_type(const Type& t) {
    switch (t.kind()) {
#define LOANCAST_TYPE_KIND(Kind, Node) \
    case TypeKind::Kind:               \
        return traverse_##Kind(t.value.held<Node>());
#include "loancast/syntax/type_kinds.def"
#undef LOANCAST_TYPE_KIND
    }
    return true;
}

bool Visit::traverse_expr(const Expr& e) {
    switch (e.kind()) {
#define LOANCAST_EXPR_KIND(Kind, Node) \
    case ExprKind::Kind:               \
        return traverse_Expr##Kind(e.value.held<Node>());
#include "loancast/syntax/expr_kinds.def"
#undef LOANCAST_EXPR_KIND
    }
    return true;
}

bool Visit::walk_type_path(const TypePath& p) { return walk(p); }

#define LOANCAST_TYPE_KIND(Kind, Node) \
    bool Visit::traverse_##Kind(const Node& n) { return visit_default(*this, n); }
#include "loancast/syntax/type_kinds.def"
#undef LOANCAST_TYPE_KIND
#define LOANCAST_EXPR_KIND(Kind, Node) \
    bool Visit::traverse_Expr##Kind(const Node& n) { return walk(n); }
#include "loancast/syntax/expr_kinds.def"
#undef LOANCAST_EXPR_KIND

}  // namespace loancast::syntax
