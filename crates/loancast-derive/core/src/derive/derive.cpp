/*
 * Takes an item's tokens through parsing, analysis and writing to get the impl's tokens. The first
 * step that fails ends the run with its error, and one span table serves all the steps.
 */
#include "loancast/derive/derive.hpp"

#include "loancast/derive/plan.hpp"
#include "loancast/derive/write.hpp"
#include "loancast/syntax/item.hpp"

namespace loancast::derive {

namespace {

Result<token::TokenStream> derive_parsed(const syntax::ParsedItem& item, token::SpanTable& spans) {
    Result<Plan> plan = analyze(item, spans);
    if (!plan) return std::move(plan.error());
    return write_impl(std::move(*plan), spans);
}

}  // namespace

Result<token::TokenStream> lc_derive(const token::TokenStream& input, token::SpanTable& spans,
                                     std::size_t nesting_limit) {
    Result<syntax::ParsedItem> item = syntax::parse_item(input, spans, nesting_limit);
    if (!item) return std::move(item.error());
    return derive_parsed(*item, spans);
}

Result<token::TokenStream> lc_derive(token::TokenStream&& input, token::SpanTable& spans,
                                     std::size_t nesting_limit) {
    Result<syntax::ParsedItem> item = syntax::parse_item(input, spans, nesting_limit);
    // Swapping with a temporary frees the input's storage here, before the plan and the impl are
    // built; the caller's stream is left empty even when parsing failed.
    token::TokenStream().swap(input);
    if (!item) return std::move(item.error());
    return derive_parsed(*item, spans);
}

}  // namespace loancast::derive
