// Splits a file's tokens into the item definitions it holds, so that each is handled (and can
// fail) on its own, as rustc hands a derive one item at a time.
#pragma once

#include "loancast/token/token.hpp"

namespace loancast::expand {

// An item ends at a top-level `;` or brace group that is followed by the end of the input or by
// a token that can start an item (`#`, `pub`, `struct`, `enum`, `union`, an invisible group).
// A brace group inside generics (`N = { 3 }>`) is followed by something else and does not end it.
token::List<token::TokenStream> split_items(token::TokenStream tokens);

}  // namespace loancast::expand
