// The names of the type and expression kinds, for the tests' messages.
#include "loancast/syntax/expr.hpp"
#include "loancast/syntax/type.hpp"

namespace loancast::syntax {

token::Str type_kind_name(TypeKind k) {
    switch (k) {
#define LOANCAST_TYPE_KIND(Kind, Node) \
    case TypeKind::Kind:               \
        return #Kind;
#include "loancast/syntax/type_kinds.def"
#undef LOANCAST_TYPE_KIND
    }
    return "";
}

token::Str expr_kind_name(ExprKind k) {
    switch (k) {
#define LOANCAST_EXPR_KIND(Kind, Node) \
    case ExprKind::Kind:               \
        return #Kind;
#include "loancast/syntax/expr_kinds.def"
#undef LOANCAST_EXPR_KIND
    }
    return "";
}

}  // namespace loancast::syntax
