// Readers of attribute arguments, as helper attributes are written: `#[name(word)]`,
// `#[name(path(A, B))]`, and the identifier lists inside such groups.
//
// The readers look through invisible groups (a `$m:meta` or `$e:expr` fragment hands its
// tokens in one): a none-delimited group counts as the tokens it holds. Only list attributes
// have arguments to read; the attribute's own path is never examined.
#pragma once

#include "loancast/token/optional.hpp"
#include "loancast/token/text.hpp"

// generics.hpp, not attr.hpp alone: a Path is complete only once TypeParamBound is.
#include "loancast/syntax/generics.hpp"
#include "loancast/syntax/keywords.hpp"

namespace loancast::syntax {

// The arguments of a list attribute that hold exactly one identifier and nothing else (no
// comma): `clone` in `#[loancast(clone)]`, with any delimiter. A keyword is not one.
token::Optional<Ident> read_single_ident(const Attribute& attr);

// `may_borrow(A, B)` in `#[loancast(may_borrow(A, B))]`: a path, then exactly one delimited
// group (parentheses, brackets or braces), then nothing. The path is read as a module path
// (`a::b`, `::a`, no generic arguments); `group` is the group token as written.
struct NestedList {
    Path path;
    token::TokenTree group;
};
token::Optional<NestedList> read_nested_list(const Attribute& attr);

// `crate = "lc"` in `#[loancast(crate = "lc")]`: an identifier (a keyword too: `crate` is
// one), `=`, then exactly one token tree, and nothing else. `value` points at that tree in
// `attr`, as written; a literal handed in an invisible group (`$l:literal`) comes without the
// group.
struct NameValue {
    Ident name;
    const token::TokenTree* value;
};
token::Optional<NameValue> read_name_value(const Attribute& attr);

// The contents of `group` as identifiers separated by commas, with at most one trailing comma
// (an empty group gives an empty list). Nothing else may stand there: a keyword, a lifetime,
// a literal, a missing or doubled comma gives nothing.
token::Optional<List<Ident>> read_ident_list(const token::TokenTree& group);

}  // namespace loancast::syntax
