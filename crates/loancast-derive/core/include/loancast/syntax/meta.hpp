// Readers of attribute arguments, as helper attributes are written: `#[name(word)]`,
// `#[name(path(A, B))]`, and the identifier lists inside such groups.
//
// The readers look through invisible groups (a `$m:meta` or `$e:expr` fragment hands its
// tokens in one): a none-delimited group counts as the tokens it holds. Only list attributes
// have arguments to read; the attribute's own path is never examined.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

// generics.hpp, not attr.hpp alone: a Path is complete only once TypeParamBound is.
#include "loancast/syntax/generics.hpp"

namespace loancast::syntax {

// Rust's strict and reserved keywords of edition 2018 and later, and the placeholder `_`:
// words that never name anything, so never count as identifiers here. Weak keywords (`union`,
// `macro_rules`, `raw`, `safe`, `'static`) and `gen` (reserved from edition 2024 only) are
// ordinary identifiers. A raw identifier is never a keyword: its text keeps its `r#`.
bool is_keyword(std::string_view text);
// The same, less the keywords that edition 2018 added (`async`, `await`, `dyn`, `try`): what the
// parser refuses as a name, since derive inputs may come from edition-2015 crates.
bool is_keyword_in_every_edition(std::string_view text);

// The arguments of a list attribute that hold exactly one identifier and nothing else (no
// comma): `clone` in `#[loancast(clone)]`, with any delimiter. A keyword is not one.
std::optional<Ident> read_single_ident(const Attribute& attr);

// `may_borrow(A, B)` in `#[loancast(may_borrow(A, B))]`: a path, then exactly one delimited
// group (parentheses, brackets or braces), then nothing. The path is read as a module path
// (`a::b`, `::a`, no generic arguments); `group` is the group token as written.
struct NestedList {
    Path path;
    token::TokenTree group;
};
std::optional<NestedList> read_nested_list(const Attribute& attr);

// The contents of `group` as identifiers separated by commas, with at most one trailing comma
// (an empty group gives an empty list). Nothing else may stand there: a keyword, a lifetime,
// a literal, a missing or doubled comma gives nothing.
std::optional<std::vector<Ident>> read_ident_list(const token::TokenTree& group);

}  // namespace loancast::syntax
