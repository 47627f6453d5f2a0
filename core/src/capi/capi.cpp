// placeholder until the bridge lands
#include "loancast/capi.h"
extern "C" loancast_buffer loancast_call(const uint8_t*, size_t) { return {nullptr, 0}; }
extern "C" void loancast_free(loancast_buffer) {}
