// Short texts read as tokens without the whole lexer: the literal checks of the wire codec and
// the path a helper attribute writes in a string.
#pragma once

#include "loancast/token/text.hpp"
#include "loancast/token/token.hpp"

namespace loancast::lexer {

// True when `text` is the text of one literal token, as a proc-macro `Literal` holds it: the
// whole text, with nothing around it, or `-` right before a number.
bool is_one_literal(token::Str text);

// True when `text` is a module path (`a::b`, `::a`, `crate::a`, raw identifiers included) with
// only whitespace and comments between its tokens, which are then appended to `out`, each at
// `span`. The colons of each `::` stand together.
bool path_tokens(token::Str text, token::Span span, token::TokenStream& out);

}  // namespace loancast::lexer
