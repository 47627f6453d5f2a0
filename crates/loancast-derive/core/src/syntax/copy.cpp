// Deep copies of the recursive nodes. Only the derive copies nodes (the rewriting works on a
// copy of each field type); kept apart from the parser's sources, so that the unit holding the
// parser does not compile every node's copy as well.
#include "loancast/syntax/expr.hpp"
#include "loancast/syntax/type.hpp"

namespace loancast::syntax {

Type* box_clone(token::Arena& home, const Type& t) { return home.make<Type>(t); }
BareFn* box_clone(token::Arena& home, const BareFn& f) { return home.make<BareFn>(f); }
Expr* box_clone(token::Arena& home, const Expr& e) { return home.make<Expr>(e); }

}  // namespace loancast::syntax
