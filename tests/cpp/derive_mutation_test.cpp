// Damaged input: corpus items with one token dropped, or cut short, at many places. The derive
// must answer every one with an implementation, a compile error or the union refusal, never a
// crash (the sanitizer builds run this too), and whatever still parses prints back exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loancast/derive/derive.hpp"
#include "loancast/syntax/item.hpp"
#include "support.hpp"

namespace loancast {
namespace {

// Every `stride`-th item, and the first `places` top-level positions of each: enough to reach
// every construct the corpus holds in a few seconds, also under the sanitizers.
constexpr std::size_t stride = 101;
constexpr std::size_t places = 32;

// Drops the token at `at`, or everything from `at` on; inside the first group when `deep`.
token::TokenStream damage(const token::TokenStream& item, std::size_t at, bool cut, bool deep) {
    token::TokenStream out = item;
    token::TokenStream* s = &out;
    if (deep) {
        for (token::TokenTree& t : out) {
            if (t.is_group() && !t.children.empty()) {
                s = &t.children;
                break;
            }
        }
    }
    if (at >= s->size()) return out;
    if (cut) {
        s->resize(at);
    } else {
        s->erase(s->begin() + static_cast<std::ptrdiff_t>(at));
    }
    return out;
}

TEST(DeriveMutation, DamagedItemsGiveAnswersNeverCrashes) {
    LOANCAST_CORPUS_FILES(files);
    std::size_t seen = 0, runs = 0, parsed = 0;
    for (const auto& f : files) {
        for (const test::CorpusBlock& b : test::corpus_blocks(f)) {
            if (seen++ % stride != 0) continue;
            test::Lexed l = test::lex(b.text);
            for (std::size_t at = 0; at < places; ++at) {
                for (int variant = 0; variant < 4; ++variant) {
                    const token::TokenStream input = damage(l.tokens, at, variant & 1, variant & 2);
                    ++runs;
                    Result<syntax::ParsedItem> item = syntax::parse_item(input, l.spans);
                    if (item) {
                        ++parsed;
                        token::TokenStream printed = test::stream();
                        syntax::print_item(*item, printed);
                        EXPECT_TRUE(token::same_tokens(printed, input)) << b.where << " at " << at;
                    }
                    const test::Outcome out =
                        test::outcome_of(l.spans.arena(), derive::lc_derive(input, l.spans));
                    EXPECT_TRUE(out.failed ? out.failure.find("untagged union") != std::string::npos
                                           : !out.tokens.empty())
                        << b.where << " at " << at << ": " << (out.failed ? out.failure : "no tokens");
                }
            }
        }
    }
    EXPECT_GT(parsed, 0u);
    EXPECT_LT(parsed, runs);
}

}  // namespace
}  // namespace loancast
