/*
 * Parses the item and hands it to lc_derive_impl; a parse error is returned as output tokens, with
 * no panic set.
 */
#include "loancast/derive.hpp"

#include "loancast/derive/generate.hpp"
#include "loancast/syntax/item.hpp"

namespace loancast::derive {

Output lc_derive(const token::TokenStream& input, token::SpanTable& spans) {
    Result<syntax::ParsedItem> item = syntax::parse_item(input, spans);
    if (!item) return Output{item.error().to_tokens(), std::nullopt};
    return lc_derive_impl(*item, spans);
}

}  // namespace loancast::derive
