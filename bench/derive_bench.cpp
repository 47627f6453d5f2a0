// The derive's cost per call, as rustc pays it: the core's C ABI entry on an encoded request
// (decoding, parsing, generating, encoding the answer), for items of growing size.
#include <benchmark/benchmark.h>

#include <string>

#include "inputs.hpp"
#include "loancast/capi/capi.h"
#include "loancast/token/lexer.hpp"
#include "loancast/token/wire.hpp"

namespace {

using namespace loancast;

// The generated struct as the request rustc's shim would send.
wire::Bytes request(int fields) {
    token::SpanTable spans;
    lexer::SourceMap map;
    wire::Request r;
    r.stream = std::move(lexer::lex(bench::big_struct(fields), spans, map).value());
    return wire::encode_request(spans, r);
}

void BM_DeriveCall(benchmark::State& state) {
    const wire::Bytes req = request(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        loancast_buffer out = loancast_call(req.data(), req.size());
        if (!out.data || out.len < 2 || out.data[1] != 0) state.SkipWithError("the derive failed");
        loancast_free(out);
    }
    state.SetComplexityN(state.range(0));
    state.counters["request bytes"] = static_cast<double>(req.size());
}
BENCHMARK(BM_DeriveCall)
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
