// The core's stages on their own and together, in input tokens per second: lexing text, parsing
// the item, and the whole way from text to the implementation's tokens (lexing, parsing,
// planning, writing). Each runs on a generated struct of 10 to 10,000 fields, with a fitted
// complexity that should come out linear, and on the whole corpus.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "inputs.hpp"
#include "loancast/derive/derive.hpp"
#include "loancast/syntax/item.hpp"
#include "loancast/token/lexer.hpp"

namespace {

using namespace loancast;

struct Lexed {
    token::SpanTable spans;
    token::TokenStream tokens;
};

Lexed lex(const std::string& text) {
    Lexed out;
    lexer::SourceMap map;
    Result<token::TokenStream> r = lexer::lex(text, out.spans, map);
    if (r) out.tokens = std::move(*r);
    return out;
}

void rate(benchmark::State& state, std::size_t tokens) {
    state.SetComplexityN(static_cast<benchmark::IterationCount>(state.range(0)));
    state.counters["tokens"] = static_cast<double>(tokens);
    state.counters["tokens/s"] = benchmark::Counter(
        static_cast<double>(tokens) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Lex(benchmark::State& state) {
    const std::string text = bench::big_struct(static_cast<int>(state.range(0)));
    const std::size_t tokens = bench::count_tokens(lex(text).tokens);
    for (auto _ : state) {
        Lexed l = lex(text);
        if (l.tokens.empty()) state.SkipWithError("lexing failed");
        benchmark::DoNotOptimize(l);
    }
    rate(state, tokens);
}

void BM_Parse(benchmark::State& state) {
    Lexed in = lex(bench::big_struct(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        // A table of its own, as a call has: what the parse makes goes with it.
        token::SpanTable spans = in.spans;
        auto item = syntax::parse_item(in.tokens, spans);
        if (!item.ok()) state.SkipWithError("parsing failed");
        benchmark::DoNotOptimize(item);
    }
    rate(state, bench::count_tokens(in.tokens));
}

// Text to implementation: what the core does for a derive, the wire codec aside.
void BM_Expand(benchmark::State& state) {
    const std::string text = bench::big_struct(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Lexed in = lex(text);
        Result<token::TokenStream> impl = derive::lc_derive(in.tokens, in.spans);
        if (!impl.ok()) state.SkipWithError("the derive failed");
        benchmark::DoNotOptimize(impl);
    }
    rate(state, bench::count_tokens(lex(text).tokens));
}

#define SIZES RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Lex)->SIZES;
BENCHMARK(BM_Parse)->SIZES;
BENCHMARK(BM_Expand)->SIZES;
#undef SIZES

// The corpus: every item through the stage, the rate over all their tokens. Items the derive
// refuses still count: refusing them is work the derive does.
struct Corpus {
    std::vector<std::string> texts = bench::corpus_items();
    std::vector<Lexed> lexed;
    std::size_t tokens = 0;
    Corpus() {
        for (const std::string& t : texts) {
            lexed.push_back(lex(t));
            tokens += bench::count_tokens(lexed.back().tokens);
        }
    }
};

const Corpus& corpus() {
    static const Corpus c;
    return c;
}

template <class Stage>
void over_corpus(benchmark::State& state, Stage&& stage) {
    const Corpus& c = corpus();
    if (c.texts.empty()) {
        state.SkipWithError("corpus folder missing");
        return;
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < c.texts.size(); ++i) stage(c, i);
    }
    state.counters["items"] = static_cast<double>(c.texts.size());
    state.counters["tokens/s"] = benchmark::Counter(
        static_cast<double>(c.tokens) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LexCorpus(benchmark::State& state) {
    over_corpus(state, [](const Corpus& c, std::size_t i) { benchmark::DoNotOptimize(lex(c.texts[i])); });
}

void BM_ParseCorpus(benchmark::State& state) {
    over_corpus(state, [](const Corpus& c, std::size_t i) {
        token::SpanTable spans = c.lexed[i].spans;
        benchmark::DoNotOptimize(syntax::parse_item(c.lexed[i].tokens, spans));
    });
}

void BM_ExpandCorpus(benchmark::State& state) {
    over_corpus(state, [](const Corpus& c, std::size_t i) {
        Lexed in = lex(c.texts[i]);
        benchmark::DoNotOptimize(derive::lc_derive(in.tokens, in.spans));
    });
}

BENCHMARK(BM_LexCorpus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseCorpus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandCorpus)->Unit(benchmark::kMillisecond);

}  // namespace
