#include "loancast/derive/borrow.hpp"

namespace loancast::derive {

// The borrowing implementation lands next; until then an item that needs one gets nothing.
token::TokenStream write_borrowing_impl(const Handover&, token::SpanTable&) { return {}; }

}  // namespace loancast::derive
