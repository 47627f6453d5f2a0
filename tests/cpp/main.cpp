// The tests run on a thread with the core's deep stack, as the C ABI runs deep input: trees as
// deep as the limits allow are built, copied and destroyed recursively, past what a main
// thread holds in a sanitised build. Tests of the stack the core needs make small threads.
#include <gtest/gtest.h>

#include "loancast/capi/stack.hpp"

namespace {

int status = 1;

void run_tests(void*) noexcept { status = RUN_ALL_TESTS(); }

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!loancast::run_on_own_stack(loancast::deep_stack_bytes, run_tests, nullptr)) return 2;
    return status;
}
