// Parser throughput: a generated struct of 1,000 / 10,000 / 100,000 fields (the figures
// should grow linearly), and the whole corpus of real type definitions. Lexing is outside the
// timed loop; the rate counter is input tokens per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "loancast/syntax/item.hpp"
#include "loancast/token/lexer.hpp"

namespace {

using namespace loancast;

// Recurses into groups, so nested tokens count too: `x [y]` is 1 for `x`, 1 for the group and 1
// for `y`, 3 in all.
std::size_t count_tokens(const token::TokenStream& s) {
    std::size_t n = 0;
    for (const token::TokenTree& t : s) n += 1 + (t.is_group() ? count_tokens(t.children) : 0);
    return n;
}

// Keeps a stream together with the span table it was lexed into, because parse_item is given both.
struct Input {
    token::SpanTable spans;
    token::TokenStream tokens;
};

// Unlike the shared generator of the same name, this one writes no `loancast` helper attributes
// and cycles through 8 types, so figures from the two are not comparable.
std::string big_struct(int fields) {
    std::string s = "#[derive(LoanCast)]\npub struct Big<'a, T: Clone + 'a> where T: Default {\n";
    const char* types[] = {
        "u32",          "&'a str",           "Vec<Option<T>>",     "[u8; 16]",
        "Cow<'a, [T]>", "<T as Trait>::Out", "fn(&'a u8) -> bool", "Box<dyn Fn(T) -> T + Send + 'a>"};
    for (int i = 0; i < fields; ++i) {
        // The 8 must match the number of entries in `types`: field 9 takes entry 1, `&'a str`.
        s += "    /// field\n    pub f" + std::to_string(i) + ": " + types[i % 8] + ",\n";
    }
    return s + "}\n";
}

void BM_ParseBigStruct(benchmark::State& state) {
    Input in;
    lexer::SourceMap map;
    // The result is taken without a check, so the generated text must be valid for the lexer.
    in.tokens = std::move(lexer::lex(big_struct(static_cast<int>(state.range(0))), in.spans, map).value());
    const std::size_t tokens = count_tokens(in.tokens);
    for (auto _ : state) {
        auto item = syntax::parse_item(in.tokens, in.spans);
        if (!item.ok()) state.SkipWithError("parse failed");
        // Keeps the compiler from discarding a parse whose result is otherwise unused.
        benchmark::DoNotOptimize(item);
    }
    state.counters["tokens"] = static_cast<double>(tokens);
    // A rate counter is divided by the measured time, hence the total over all iterations: 5,000
    // tokens parsed 20 times in 0.1 s give 1,000,000 tokens/s.
    state.counters["tokens/s"] = benchmark::Counter(
        static_cast<double>(tokens) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseBigStruct)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ParseCorpus(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(LOANCAST_SOURCE_DIR) / ".." / "shared" / "corpus" / "items";
    if (!fs::is_directory(dir)) {
        state.SkipWithError("corpus folder missing");
        return;
    }
    std::vector<std::unique_ptr<Input>> items;
    std::size_t tokens = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::ifstream f(e.path());
        std::string line, text;
        auto flush = [&] {
            auto in = std::make_unique<Input>();
            lexer::SourceMap map;
            Result<token::TokenStream> r = lexer::lex(text, in->spans, map);
            // Text that fails to lex or yields no tokens is left out of both the item list and the
            // token total, so the rate covers just what the loop parses.
            if (r && !r->empty()) {
                in->tokens = std::move(*r);
                tokens += count_tokens(in->tokens);
                items.push_back(std::move(in));
            }
            // Cleared even when the item was dropped, or its text would run into the next one.
            text.clear();
        };
        while (std::getline(f, line)) {
            if (line.rfind("// ----", 0) == 0) {
                flush();
            } else {
                text += line + "\n";
            }
        }
        // Stores the item after the last separator of the file.
        flush();
    }
    for (auto _ : state) {
        // One iteration parses the whole corpus. Results are not checked, so an item the parser
        // refuses is still timed and its tokens still count.
        for (auto& in : items) {
            auto item = syntax::parse_item(in->tokens, in->spans);
            benchmark::DoNotOptimize(item);
        }
    }
    state.counters["items"] = static_cast<double>(items.size());
    state.counters["tokens/s"] = benchmark::Counter(
        static_cast<double>(tokens) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseCorpus)->Unit(benchmark::kMillisecond);

}  // namespace
