#include "loancast/derive.hpp"

namespace loancast::derive {

// The generator is not written yet: the derive accepts any input and adds nothing.
Output lc_derive(const token::TokenStream&, token::SpanTable&) { return Output{}; }

}  // namespace loancast::derive
