// rustc-style reports for the command-line expander.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "loancast/token/lexer.hpp"

namespace loancast::expand {

// Writes `error: MESSAGE`, then ` --> FILE:LINE:COL`, the source line and carets under the
// span's first line, as rustc lays them out. Without a position only the first line is written.
std::string format_error(std::string_view message, std::string_view file_name, std::string_view source,
                         const token::Optional<lexer::SourcePos>& pos);

}  // namespace loancast::expand
