// placeholder until the lexer lands
#include "loancast/lexer.hpp"
namespace loancast::lexer {
LexResult lex(std::string_view, token::SpanTable&, SourceMap&) { return {{}, LexError{"lexer missing", {}}}; }
std::optional<SourcePos> resolve(const token::SpanTable&, const SourceMap&, token::Span) { return std::nullopt; }
}  // namespace loancast::lexer
