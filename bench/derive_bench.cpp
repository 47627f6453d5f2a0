// The derive's cost per call, as rustc pays it: the core's C ABI entry on an encoded request
// (decoding, parsing, generating, encoding the answer), for items of growing size.
#include <benchmark/benchmark.h>

#include <string>

#include "loancast/capi/capi.h"
#include "loancast/token/lexer.hpp"
#include "loancast/token/wire.hpp"

namespace {

using namespace loancast;

// A borrowing struct with `fields` fields of assorted types, as a request rustc's shim would send.
wire::Bytes request(int fields) {
    std::string s = "#[derive(LoanCast)]\n#[loancast(may_borrow(T))]\npub struct Big<'a, T, U: Copy> {\n";
    const char* types[] = {"u32",          "&'a str",      "Option<T>", "[u8; 16]",
                           "Cow<'a, [U]>", "(&'a str, U)", "T",         "Vec<U>"};
    for (int i = 0; i < fields; ++i) s += "    pub f" + std::to_string(i) + ": " + types[i % 8] + ",\n";
    s += "}\n";
    token::SpanTable spans;
    lexer::SourceMap map;
    wire::Request r;
    r.stream = std::move(lexer::lex(s, spans, map).value());
    return wire::encode_request(spans, r);
}

void BM_DeriveCall(benchmark::State& state) {
    const wire::Bytes req = request(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        loancast_buffer out = loancast_call(req.data(), req.size());
        if (!out.data || out.len < 2 || out.data[1] != 0) state.SkipWithError("the derive failed");
        loancast_free(out);
    }
    state.counters["request bytes"] = static_cast<double>(req.size());
}
BENCHMARK(BM_DeriveCall)->Arg(4)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
