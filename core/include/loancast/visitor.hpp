// What a field type mentions: a type parameter of the item, and anything that borrows (a
// lifetime other than `'static`, or a may-borrow type parameter). The field conversion decides
// from the two answers whether a field needs a where-predicate and whether it is converted
// through the trait or copied.
#pragma once

#include "loancast/derive/attrs.hpp"
#include "loancast/syntax/visit.hpp"

namespace loancast::visitor {

// One read-only walk over a type; the flags only go from false to true.
class TypeVisitor : public syntax::Visit<TypeVisitor> {
public:
    explicit TypeVisitor(const derive::MayBorrowTable& table) : may_borrow_table(table) {}

    // Any lifetime but `'static` borrows, `'_` and binder lifetimes included.
    bool visit_lifetime(const syntax::Lifetime& l);
    // Only a single bare identifier names a type parameter: in `T::Out`, `::T` or `T<X>` the
    // `T` is not a type. The walk goes on into the path's qualified self and arguments.
    bool visit_type_path(const syntax::TypePath& p);

    const derive::MayBorrowTable& may_borrow_table;
    bool mentions_type_param = false;
    bool mentions_borrow = false;

private:
    // Nothing more can change once both answers are known.
    bool keep_going() const { return !(mentions_type_param && mentions_borrow); }
};

struct ParamMentions {
    bool mentions_type_param = false;
    bool mentions_borrow = false;
};

ParamMentions check_type_for_parameters(const syntax::Type& ty, const derive::MayBorrowTable& table);

}  // namespace loancast::visitor
