// The writer: a plan (plan.hpp) into the tokens of its implementation. It decides nothing; it
// only lays out what the plan holds.
#pragma once

#include "loancast/derive/plan.hpp"

namespace loancast::derive {

// Every token written here resolves at the call site; the plan's pieces keep their spans. In
// `spans` the bindings of the match patterns get spans located at their fields, a copied or
// cloned field's `*B` or `B.clone()` at the field's type, and a copy-through's `*this` or
// `this.clone()` at the item's name, so that rustc reports what the user must change there.
token::TokenStream write_impl(Plan plan, token::SpanTable& spans);

}  // namespace loancast::derive
