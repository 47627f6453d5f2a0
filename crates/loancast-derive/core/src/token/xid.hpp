// Unicode identifier classes and the one UTF-8 decoder, shared by ident.cpp, the lexer and the
// wire codec.
#pragma once

#include <cstddef>

#include "loancast/token/text.hpp"

namespace loancast::token::detail {

bool is_xid_start(char32_t c);
bool is_xid_continue(char32_t c);

// Decodes the UTF-8 sequence at `text[at]`. Returns its length (0 when the bytes there are not
// well-formed UTF-8: overlong forms, surrogates and values past U+10FFFF are rejected) and stores
// the code point in `out`.
std::size_t decode_utf8(token::Str text, std::size_t at, char32_t& out);

// True when all of `text` is well-formed UTF-8, as decode_utf8 reads it.
bool is_valid_utf8(token::Str text);

}  // namespace loancast::token::detail
