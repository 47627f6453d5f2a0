// Rust text through the lexer, then through the C ABI as a derive: every text that lexes gets a
// well-formed answer. `$( ... )` stands for an invisible group, as macro_rules! makes them.
#include <string_view>

#include "../tests/cpp/tokens.hpp"
#include "check.hpp"
#include "loancast/token/lexer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace loancast;
    token::SpanTable spans;
    lexer::SourceMap map;
    Result<token::TokenStream> r =
        lexer::lex(std::string_view(reinterpret_cast<const char*>(data), size), spans, map);
    if (!r) return 0;
    test::make_invisible(*r);
    fuzz::check_derive(spans, std::move(*r));
    return 0;
}
