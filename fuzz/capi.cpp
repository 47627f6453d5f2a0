// Bytes straight into the C ABI: any buffer gets a well-formed answer.
#include "check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    loancast::fuzz::check_answer(loancast_call(data, size), data, size);
    return 0;
}
