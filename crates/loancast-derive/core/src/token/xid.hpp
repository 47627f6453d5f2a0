// Unicode identifier classes and UTF-8 decoding shared by ident.cpp and the lexer.
#pragma once

#include <cstddef>
#include <string_view>

namespace loancast::token::detail {

bool is_xid_start(char32_t c);
bool is_xid_continue(char32_t c);

// Decodes the UTF-8 sequence at `text[at]`. Returns its length (0 when the bytes there are not
// well-formed UTF-8: overlong forms, surrogates and values past U+10FFFF are rejected) and stores
// the code point in `out`.
std::size_t decode_utf8(std::string_view text, std::size_t at, char32_t& out);

}  // namespace loancast::token::detail
