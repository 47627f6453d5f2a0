#include "loancast/derive/derive.hpp"

#include "loancast/derive/plan.hpp"
#include "loancast/derive/write.hpp"
#include "loancast/syntax/item.hpp"

namespace loancast::derive {

Output lc_derive(const token::TokenStream& input, token::SpanTable& spans, std::size_t nesting_limit) {
    Result<syntax::ParsedItem> item = syntax::parse_item(input, spans, nesting_limit);
    if (!item) return Output{{}, std::move(item.error()), std::nullopt};
    Analysis a = analyze(*item, spans);
    if (!a.plan) return Output{{}, std::move(a.error), std::move(a.panic)};
    return Output{write_impl(*a.plan, spans), std::nullopt, std::nullopt};
}

}  // namespace loancast::derive
