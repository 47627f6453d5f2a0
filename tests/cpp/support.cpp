#include "support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <utility>
#include <vector>

namespace loancast::test {

token::TokenStream Source::lex(std::string_view text) {
    lexer::LexResult r = lexer::lex(text, spans, map);
    EXPECT_FALSE(r.error) << text << ": " << (r.error ? r.error->message : "");
    make_invisible(r.tokens);
    return std::move(r.tokens);
}

syntax::Type Source::type(std::string_view text) {
    Result<syntax::Type> t = syntax::parse_type(lex(text), spans);
    EXPECT_TRUE(t.ok()) << text;
    return t.ok() ? std::move(*t) : syntax::Type{};
}

std::string Source::canon(std::string_view text) { return token::print(lex(text)); }

Lexed lex(std::string_view text) {
    Lexed l;
    l.tokens = l.Source::lex(text);
    return l;
}

ParamsFixture::ParamsFixture() {
    std::vector<syntax::TypeParam> params;
    for (const char* text : {"T", "U"}) {
        Result<syntax::TypeParam> p = syntax::parse_type_param(lex(text), spans);
        EXPECT_TRUE(p.ok()) << text;
        params.push_back(std::move(*p));
    }
    t_param_span = params[0].ident.span;
    table = derive::build_may_borrow_table(params, derive::MayBorrowSet{"T"});
    produced = derive::Side{derive::custom_lt("'lc"), lex("Name<'lc, T, U>")};
    source = derive::Side{derive::custom_lt("'lc_inner"), lex("Name<'lc_inner, TLCParamC, U>")};
}

std::filesystem::path corpus_dir() {
    return std::filesystem::path(LOANCAST_SOURCE_DIR) / ".." / "shared" / "corpus" / "items";
}

std::optional<std::vector<std::filesystem::path>> corpus_files() {
    const std::filesystem::path dir = corpus_dir();
    if (!std::filesystem::is_directory(dir)) return std::nullopt;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() == ".rs") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool corpus_required() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

std::vector<CorpusBlock> corpus_blocks(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<CorpusBlock> blocks;
    std::string line, text;
    int block = 1;
    auto flush = [&] {
        if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
            blocks.push_back({file.filename().string() + ":" + std::to_string(block), text});
        }
        text.clear();
        ++block;
    };
    while (std::getline(in, line)) {
        if (line.rfind("// ----", 0) == 0) {
            flush();
        } else {
            text += line;
            text += '\n';
        }
    }
    flush();
    return blocks;
}

}  // namespace loancast::test
