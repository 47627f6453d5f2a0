// The C ABI's one way out of the core: the bytes of an answer, or for any exception it throws
// (an internal error, `std::bad_alloc`, anything else) a failed derive with a message. Nothing
// unwinds into rustc and nothing aborts.
#pragma once

#include "loancast/capi/capi.h"
#include "loancast/token/wire.hpp"

namespace loancast {

using AnswerFn = wire::Bytes (*)(void* context);

// `answer(context)` copied into a buffer the host frees with loancast_free; on an exception,
// the failure "internal error in loancast: WHAT" (or "loancast: out of memory").
loancast_buffer guarded_call(AnswerFn answer, void* context) noexcept;

}  // namespace loancast
