// The parse/print round trip: an item that parses prints back to exactly its tokens, spans
// included, and what it prints parses again. Run on the core's deep stack, as the C ABI runs
// deep input.
#include <string_view>

#include "../tests/cpp/tokens.hpp"
#include "check.hpp"
#include "loancast/capi/stack.hpp"
#include "loancast/syntax/item.hpp"
#include "loancast/token/lexer.hpp"

namespace {

struct Input {
    std::string_view text;
};

void round_trip(void* arg) noexcept {
    using namespace loancast;
    const auto* in = static_cast<const Input*>(arg);
    token::SpanTable spans;
    lexer::SourceMap map;
    Result<token::TokenStream> r = lexer::lex(in->text, spans, map);
    if (!r) return;
    test::make_invisible(*r);
    Result<syntax::ParsedItem> item = syntax::parse_item(*r, spans);
    if (!item) return;
    token::TokenStream printed(spans.arena());
    syntax::print_item(*item, printed);
    if (!token::same_tokens(printed, *r)) loancast::fuzz::fault("printing changes the tokens");
    if (!test::same_spans(printed, *r)) loancast::fuzz::fault("printing changes the spans");
    if (!syntax::parse_item(printed, spans)) loancast::fuzz::fault("the printed item does not parse");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{std::string_view(reinterpret_cast<const char*>(data), size)};
    if (!loancast::run_on_own_stack(loancast::deep_stack_bytes, round_trip, &in))
        loancast::fuzz::fault("no thread for the deep stack");
    return 0;
}
