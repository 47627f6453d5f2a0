// The words of Rust that never name anything: what the parser refuses as a name and the
// attribute readers as an identifier.
#pragma once

#include "loancast/token/text.hpp"

namespace loancast::syntax {

// Rust's strict and reserved keywords of edition 2018 and later, and the placeholder `_`:
// words that never name anything, so never count as identifiers here. Weak keywords (`union`,
// `macro_rules`, `raw`, `safe`, `'static`) and `gen` (reserved from edition 2024 only) are
// ordinary identifiers. A raw identifier is never a keyword: its text keeps its `r#`.
bool is_keyword(token::Str text);
// The same, less the keywords that edition 2018 added (`async`, `await`, `dyn`, `try`): what the
// parser refuses as a name, since derive inputs may come from edition-2015 crates.
bool is_keyword_in_every_edition(token::Str text);

}  // namespace loancast::syntax
