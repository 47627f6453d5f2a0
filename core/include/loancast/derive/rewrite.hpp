// Rewritten copies of a field type: the type of the field in the value `loan_cast` produces
// (every lifetime `'lc`) and in the source value (every lifetime `'lc_inner`, every may-borrow
// type parameter replaced by its C-side parameter).
//
// Both rewritings work on a deep copy: the type handed in is never changed, and whatever they
// do not replace keeps its tokens and input spans, so diagnostics still point at the user's code.
#pragma once

#include <string_view>
#include <utility>

#include "loancast/derive/attrs.hpp"
#include "loancast/syntax/fold.hpp"

namespace loancast::derive {

// A lifetime from its text, apostrophe included (`'lc`), both tokens at the call site.
// The text must be an apostrophe followed by a valid identifier; callers pass constants, so a
// bad text is a fault of the calling code: debug builds assert, release builds return the
// lifetime as given (never an exception, never a stop of the compiler).
syntax::Lifetime custom_lt(std::string_view text);

// Every lifetime, `'static` and `'_` included, becomes a fresh copy of the replacement. A place
// written without a lifetime stays without one (`fn(&str)`).
class ReplaceLifetime : public syntax::Fold<ReplaceLifetime> {
public:
    explicit ReplaceLifetime(syntax::Lifetime replacement) : replacement_lifetime(std::move(replacement)) {}

    syntax::Lifetime fold_lifetime(syntax::Lifetime met);

    syntax::Lifetime replacement_lifetime;
};

// As ReplaceLifetime, and a type path that is a single bare identifier naming a may-borrow
// parameter becomes that parameter's C-side name. `T::Out`, `::T` and `T<X>` are not such a
// path (their segment identifiers stay); the qualified self and the generic arguments of any
// path are rewritten.
class ReplaceLifetimeAndTy : public syntax::Fold<ReplaceLifetimeAndTy> {
public:
    ReplaceLifetimeAndTy(syntax::Lifetime replacement, const MayBorrowTable& table)
        : replacement_lifetime(std::move(replacement)), may_borrow_table(table) {}

    syntax::Lifetime fold_lifetime(syntax::Lifetime met);
    syntax::Type fold_type_path(syntax::TypePath path);

    syntax::Lifetime replacement_lifetime;
    const MayBorrowTable& may_borrow_table;  // must outlive the rewriter
};

// A copy of `ty` with every lifetime replaced by `lifetime`.
syntax::Type replace_lifetime(const syntax::Type& ty, syntax::Lifetime lifetime);

// A copy of `ty` with every lifetime replaced by `lifetime` and every may-borrow parameter of
// `table` by its C-side name.
syntax::Type replace_lifetime_and_type(const syntax::Type& ty, syntax::Lifetime lifetime,
                                       const MayBorrowTable& table);

}  // namespace loancast::derive
