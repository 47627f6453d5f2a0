// The `loancast` helper attribute: the marker test, the type-level may-borrow lists, and the
// may-borrow table that says, for each type parameter, whether it may hold borrows.
//
//   #[loancast(clone)]              on a field: clone it instead of converting it
//   #[loancast(may_borrow(A, B))]   on the type: A and B may hold borrows
//   #[loancast(may_borrow)]         on a type parameter: that parameter may hold borrows
#pragma once

#include <cstdint>
#include <initializer_list>

#include "loancast/scope/scope.hpp"
#include "loancast/syntax/generics.hpp"
#include "loancast/token/error.hpp"
#include "loancast/token/optional.hpp"
#include "loancast/token/text.hpp"

namespace loancast::derive {

// The derive names the scope's vocabulary as its own.
using scope::MayBorrowTable;
using scope::name_key;
using scope::ParamKind;
using scope::Scope;

// The text of the malformed-list error.
inline constexpr token::Str malformed_may_borrow_message =
    "#[loancast(may_borrow)] on the struct takes in a comma separated list of type parameters, "
    "like so: `#[loancast(may_borrow(A, B, C, D)]`";

// True at the first list attribute (any path, any delimiter) whose arguments are exactly one
// identifier, not a keyword, whose text is `word`.
bool has_attr(const syntax::List<syntax::Attribute>& attrs, token::Str word);

// Name keys of the listed parameters, each once, in the order first listed.
class MayBorrowSet {
public:
    MayBorrowSet() = default;
    MayBorrowSet(std::initializer_list<token::Str> names) {
        for (token::Str n : names) emplace(n);
    }
    template <class It>
    MayBorrowSet(It first, It last) {
        for (; first != last; ++first) emplace(token::Str(*first));
    }

    void emplace(token::Str name) {
        bool added = false;
        names_.insert(name, added);
    }
    std::size_t count(token::Str name) const { return names_.find(name) != scope::NameIndex::npos; }
    std::size_t size() const { return names_.size(); }
    bool empty() const { return names_.empty(); }
    const token::Text* begin() const { return names_.keys().begin(); }
    const token::Text* end() const { return names_.keys().end(); }

private:
    scope::NameIndex names_;
};

// The names of every `#[x(may_borrow(...))]` list among `attrs`, or at the first malformed one
// the error malformed_may_borrow_message over the whole attribute (its `#` joined with its
// bracket group).
Result<MayBorrowSet> get_may_borrow_attr(const syntax::List<syntax::Attribute>& attrs,
                                         token::SpanTable& spans);

// The text of the error for a `crate = "..."` that holds no path.
inline constexpr token::Str malformed_crate_message =
    "#[loancast(crate = \"...\")] takes the path of the loancast crate in a string, like so: "
    "`#[loancast(crate = \"my_loancast\")]`";

// `#[loancast(crate = "path")]` among the item's attributes (the last one counts; the string
// may come as a macro's `$l:literal` fragment): the path read from the string, every token at
// the string's span, for the impl to name
// `path::LoanCast`. Nothing when there is none; the error malformed_crate_message at the
// string when it holds no path (`a::b`, `::a`, `crate::a`).
Result<token::Optional<token::TokenStream>> get_crate_attr(token::Arena& home,
                                                           const syntax::List<syntax::Attribute>& attrs);

// The C-side name of a may-borrow parameter: its name followed by "LCParamC", with the span of
// the name, its text in `home`. A raw name loses its `r#` (`r#type` gives `typeLCParamC`): the
// suffix makes it an ordinary identifier, and `r#typeLCParamC` would not be a valid one.
syntax::Ident c_side_name(token::Arena& home, const syntax::Ident& param);

// Marks each of `params` (the impl type parameters) that carries `#[loancast(may_borrow)]` or
// is named in `listed`; drops a bare `?Sized` from a marked parameter's own bounds (the other
// bounds are kept, joined by call-site `+`); returns the table, whose C-side names are in `home`.
MayBorrowTable build_may_borrow_table(token::Arena& home, token::List<syntax::TypeParam>& params,
                                      const MayBorrowSet& listed);

}  // namespace loancast::derive
