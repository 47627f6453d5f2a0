// placeholder until the lexer lands
#include "loancast/token.hpp"
namespace loancast::token {
bool is_valid_ident(std::string_view) { return false; }
}  // namespace loancast::token
