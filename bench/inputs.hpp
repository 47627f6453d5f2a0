// The inputs every core benchmark measures: a generated struct of a given number of fields (the
// same shape at every size, so the figures show how the cost grows) and the corpus of real type
// definitions. Rates are input tokens per second, a group's delimiters counting as one token.
#pragma once

#include <string>
#include <vector>

#include "loancast/token/token.hpp"

namespace loancast::bench {

// `#[derive(LoanCast)]` on a borrowing struct of `fields` fields of assorted types: references,
// may-borrow and plain parameters, std containers, arrays, tuples, qualified paths, fn pointers,
// trait objects, doc comments and a cloned field.
std::string big_struct(int fields);

// The items of ../shared/corpus/items, one text each; empty when the folder is missing.
std::vector<std::string> corpus_items();

std::size_t count_tokens(const token::TokenStream& s);

}  // namespace loancast::bench
