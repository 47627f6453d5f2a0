// What a type mentions: a type parameter of the item, anything that borrows (the item's own
// lifetime, or a may-borrow type parameter), and the item itself. The field conversion decides
// from the answers whether a field needs a where-predicate and whether it is converted through
// the trait or copied.
//
// Only the item's lifetime borrows: `'static` and the lifetimes a `for<'b>` binder declares are
// the same on both sides of the impl. `Self` and the item's own name stand for the item, which
// mentions everything its parameters do.
#pragma once

#include "loancast/scope/scope.hpp"
#include "loancast/syntax/visit.hpp"

namespace loancast::visitor {

struct ParamMentions {
    bool mentions_type_param = false;
    bool mentions_borrow = false;
    bool mentions_may_borrow = false;  // a may-borrow parameter, itself or through `Self`
    bool mentions_lifetime = false;    // the item's lifetime, itself or through `Self`
    bool mentions_item = false;        // `Self`, or a path that is the item's name
};

// One read-only walk over a type or any other node; the flags only go from false to true.
class TypeVisitor : public syntax::Visit {
public:
    explicit TypeVisitor(const scope::Scope& scope) : scope(scope) {}

    bool visit_lifetime(const syntax::Lifetime& l) override;
    // Only a single bare identifier names a type parameter: in `T::Out`, `::T` or `T<X>` the
    // `T` is not a type. The walk goes on into the path's qualified self and arguments.
    bool visit_type_path(const syntax::TypePath& p) override;

    const scope::Scope& scope;
    ParamMentions found;
};

ParamMentions check_type_for_parameters(const syntax::Type& ty, const scope::Scope& scope);

// `p` stands for the item: `Self`, or the item's name as a single segment (with arguments).
bool names_item(const syntax::TypePath& p, const scope::Scope& scope);

}  // namespace loancast::visitor
