// Rewritten copies of a field type or a bound, one per side of the implementation: the type in
// the value `loan_cast` produces (the item's lifetime `'lc`) and in the source value (the
// item's lifetime `'lc_inner`, every may-borrow type parameter replaced by its C-side
// parameter). `Self` becomes the item at the side's lifetime and arguments. `'static` and the
// lifetimes a `for<'b>` binder declares are the same on both sides and stay as written.
//
// Both rewritings work on a deep copy: the node handed in is never changed, and whatever they
// do not replace keeps its tokens and input spans, so diagnostics still point at the user's code.
#pragma once

#include <utility>

#include "loancast/derive/attrs.hpp"
#include "loancast/syntax/fold.hpp"
#include "loancast/token/text.hpp"

namespace loancast::derive {

// A lifetime from its text, apostrophe included (`'lc`), both tokens at the call site.
// Callers pass constants that are an apostrophe followed by a valid identifier.
syntax::Lifetime custom_lt(token::Arena& home, token::Str text);

// What one side of the implementation writes for the item's own names.
struct Side {
    syntax::Lifetime lifetime;     // replaces the item's lifetime: `'lc` or `'lc_inner`
    token::TokenStream self_type;  // replaces `Self`: `Name<'lc, T, N>`
};

// The item's lifetime becomes the side's; `Self` becomes the side's item type. A place written
// without a lifetime stays without one (`fn(&str)`).
class ReplaceLifetime : public syntax::Fold {
public:
    ReplaceLifetime(const Scope& scope, const Side& side) : scope(scope), side(side) {}

    syntax::Lifetime fold_lifetime(syntax::Lifetime met) override;
    syntax::Type fold_type_path(syntax::TypePath path) override;

    const Scope& scope;
    const Side& side;
};

// As ReplaceLifetime, and a type path that is a single bare identifier naming a may-borrow
// parameter becomes that parameter's C-side name. `T::Out`, `::T` and `T<X>` are not such a
// path (their segment identifiers stay); the qualified self and the generic arguments of any
// path are rewritten.
//
// Given the produced side's rewriter, a type that borrows the item's lifetime and holds no
// may-borrow parameter is written as the produced side writes it where its conversion needs
// the same type on both sides, and the source value reaches that type by covariance:
//   - the referent of a reference (`&'a [&'a str]`, `&'a Inner<'a>`, `&'a dyn Trait`), which
//     is reborrowed;
//   - a path with a type argument that borrows (`Inner<'a, &'a str>`, `Rc<dyn Tr + 'a>`), but
//     not the containers converted element by element (`Option`, `Result`, `Vec`, `Box`,
//     `VecDeque`, `LinkedList`, `HashMap`, `HashSet`, `BTreeMap`, `BTreeSet`, `BinaryHeap`,
//     known by the last segment of their path): a derived impl converts only between equal
//     type arguments, as `Rc` only shares.
// Inside `PhantomData`, which converts from anything, types stay as they are.
class ReplaceLifetimeAndTy : public syntax::Fold {
public:
    ReplaceLifetimeAndTy(const Scope& scope, const Side& side, ReplaceLifetime* reborrow = nullptr)
        : scope(scope), side(side), reborrow_(reborrow) {}

    syntax::Lifetime fold_lifetime(syntax::Lifetime met) override;
    syntax::Type fold_type_path(syntax::TypePath path) override;
    syntax::Type fold_Reference(syntax::TypeReference&& ref) override;

    const Scope& scope;
    const Side& side;

private:
    // Borrows the item's lifetime (itself, or as a trait object's) and holds no may-borrow
    // parameter.
    bool borrows_alone(const syntax::Type& t) const;
    bool has_borrowing_type_argument(const syntax::TypePath& p) const;

    ReplaceLifetime* reborrow_;
    int phantom_depth_ = 0;
};

// A copy of `ty` as the produced side writes it.
syntax::Type replace_lifetime(const syntax::Type& ty, const Scope& scope, const Side& produced);

// A copy of `ty` as the source side writes it, references whose referent borrows reborrowed
// at the produced side's types.
syntax::Type replace_lifetime_and_type(const syntax::Type& ty, const Scope& scope, const Side& source,
                                       const Side& produced);

// The path's last segment is `name` (`PhantomData`, `std::marker::PhantomData`).
bool last_segment_is(const syntax::TypePath& p, token::Str name);

// `t` without the invisible groups and parentheses around it.
const syntax::Type& without_groups(const syntax::Type& t);

// True when a reference to `referent` gets its lifetime as the object lifetime of a trait
// object (`&'a dyn Trait`, `&'a (dyn A + B)`): the referent then borrows for that lifetime.
bool takes_object_lifetime(const syntax::Type& referent);

}  // namespace loancast::derive
