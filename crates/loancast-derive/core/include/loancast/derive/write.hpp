// The writer: a plan (plan.hpp) into the tokens of its implementation. It decides nothing; it
// only lays out what the plan holds.
#pragma once

#include "loancast/derive/plan.hpp"

namespace loancast::derive {

// Every token written here carries the call-site span; the plan's pieces keep theirs. The
// bindings of the match patterns get located spans in `spans`.
token::TokenStream write_impl(Plan plan, token::SpanTable& spans);

}  // namespace loancast::derive
