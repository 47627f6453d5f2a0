// The C ABI called from 8 threads at once, as rust-analyzer and rustc's parallel front end may
// call it, gives every request the answer a single thread gets: no state is shared between
// calls. Run under ThreadSanitizer in CI. Deep items take the path through the core's own
// thread, so those threads overlap too.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "loancast/capi/capi.h"
#include "loancast/token/wire.hpp"
#include "support.hpp"

namespace loancast {
namespace {

using test::call_bytes;

TEST(Threads, ConcurrentCallsGetTheSingleThreadedAnswers) {
    LOANCAST_CORPUS_FILES(files);
    std::vector<wire::Bytes> requests;
    std::size_t seen = 0;
    for (const auto& f : files) {
        for (const test::CorpusBlock& b : test::corpus_blocks(f)) {
            if (seen++ % 16 == 0) requests.push_back(test::derive_request(b.text));
        }
    }
    std::string deep("struct S<'a> { a: ");
    for (int i = 0; i < 3000; ++i) deep += "Option<";
    deep += "&'a str";
    for (int i = 0; i < 3000; ++i) deep += ">";
    deep += " }";
    for (int i = 0; i < 8; ++i) requests.push_back(test::derive_request(deep));

    std::vector<wire::Bytes> expected;
    for (const wire::Bytes& r : requests) expected.push_back(call_bytes(r));

    constexpr std::size_t thread_count = 8;
    std::vector<std::size_t> mismatches(thread_count, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            // Each thread starts elsewhere, so different items overlap.
            const std::size_t n = requests.size();
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t i = (k + t * n / thread_count) % n;
                if (call_bytes(requests[i]) != expected[i]) ++mismatches[t];
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (std::size_t t = 0; t < thread_count; ++t) EXPECT_EQ(mismatches[t], 0u) << "thread " << t;
    EXPECT_GT(requests.size(), 500u);
}

}  // namespace
}  // namespace loancast
