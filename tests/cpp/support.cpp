/*
 * Turns Rust text into tokens, parsed items, derive results and requests, and runs the expander
 * and reads the corpus through the file system and a shell. Text passes through lexer::lex, then
 * make_invisible, then the parser or the derive; run_lexer stops after the first step. A span
 * resolves only with the span table and source map that the text was lexed into, so the result
 * structs carry both along with the text. Source::lex records a test failure on bad text, while
 * run_lexer and parse_text hand the error back in their result.
 */
#include "support.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "loancast/capi/answer.hpp"
#include "loancast/derive/derive.hpp"

namespace loancast::test {

token::TokenStream Source::lex(std::string_view text) {
    Result<token::TokenStream> r = lexer::lex(text, spans, map);
    if (!r) {
        ADD_FAILURE() << text << ": " << r.error().messages.front().text;
        // ADD_FAILURE does not stop the test, so the caller goes on with an empty stream.
        return {};
    }
    make_invisible(*r);
    return std::move(*r);
}

syntax::Type Source::type(std::string_view text) {
    Result<syntax::Type> t = syntax::parse_type(lex(text), spans);
    EXPECT_TRUE(t.ok()) << text;
    return t.ok() ? std::move(*t) : syntax::Type{};
}

std::string Source::canon(std::string_view text) { return token::print(lex(text)); }

std::string Text::source_of(token::Span s) const {
    token::Optional<lexer::SourcePos> pos = lexer::resolve(spans, map, s);
    // Offsets past the end of this text are refused, so substr stays in range; lo 4 and hi 7 give
    // the three characters from offset 4.
    if (!pos || pos->hi > text.size()) return "<no position>";
    return text.substr(pos->lo, pos->hi - pos->lo);
}

Failure failure_of(const Source& source, const CompileError& error) {
    if (error.messages.empty()) return {"<no message>"};
    const Message& m = error.messages.front();
    Failure f{m.text};
    if (token::Optional<lexer::SourcePos> pos = lexer::resolve(source.spans, source.map, m.start)) {
        f.line = pos->line;
        f.col = pos->col;
    }
    return f;
}

LexRun run_lexer(std::string_view text) {
    LexRun l;
    l.text = text;
    // Lexes the stored copy, the same text that source_of later cuts by offset.
    l.result = lexer::lex(l.text, l.spans, l.map);
    return l;
}

Lexed lex(std::string_view text) {
    Lexed l;
    l.text = text;
    l.tokens = l.Source::lex(text);
    return l;
}

std::string repeat(std::string_view s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

std::string canon(std::string_view text) { return token::print(lex(text).tokens); }

ParsedText parse_text(std::string_view text, std::size_t nesting_limit) {
    ParsedText p;
    p.text = text;
    Result<token::TokenStream> lexed = lexer::lex(p.text, p.spans, p.map);
    if (!lexed) {
        p.item = std::move(lexed.error());
        return p;
    }
    // Set only once lexing succeeded, which lets parsed() say whether the error in item came from
    // the lexer or the parser.
    p.lexed = true;
    p.tokens = std::move(*lexed);
    make_invisible(p.tokens);
    p.item = syntax::parse_item(p.tokens, p.spans, nesting_limit);
    return p;
}

ParsedText parsed(std::string_view text) {
    ParsedText p = parse_text(text);
    if (!p.item) {
        const Failure f = failure_of(p, p.item.error());
        ADD_FAILURE() << text << "\n"
                      << (p.lexed ? "parse" : "lex") << " error at " << f.line << ":" << f.col << ": "
                      << f.message;
    }
    return p;
}

Outcome outcome_of(token::Arena& home, Result<token::TokenStream> derived) {
    Reply reply = reply_of(home, std::move(derived));
    return {std::move(reply.tokens), reply.failure.has_value(), reply.failure.value_or("")};
}

Expansion expand(std::string_view text) {
    Expansion e;
    e.text = text;
    const token::TokenStream input = e.Source::lex(text);
    // Assigns the Outcome base alone; the Text base keeps the text, spans and map that the input
    // was lexed with.
    static_cast<Outcome&>(e) = outcome_of(e.spans.arena(), derive::lc_derive(input, e.spans));
    return e;
}

wire::Bytes derive_request(std::string_view text) {
    Lexed l = lex(text);
    // Calls the overload that takes a span table and tokens, not this function again.
    return derive_request(l.spans, std::move(l.tokens));
}

ParamsFixture::ParamsFixture() {
    token::List<syntax::TypeParam> params(spans.arena());
    for (const char* text : {"T", "U"}) {
        Result<syntax::TypeParam> p = syntax::parse_type_param(lex(text), spans);
        EXPECT_TRUE(p.ok()) << text;
        params.push_back(std::move(*p));
    }
    // The loop pushes T first, so index 0 is T.
    t_param_span = params[0].ident.span;
    table = derive::build_may_borrow_table(spans.arena(), params, derive::MayBorrowSet{"T"});
    produced = derive::Side{derive::custom_lt(spans.arena(), "'lc"), lex("Name<'lc, T, U>")};
    source =
        derive::Side{derive::custom_lt(spans.arena(), "'lc_inner"), lex("Name<'lc_inner, TLCParamC, U>")};
}

CliRun run_expander(const std::string& args, const std::string& env, bool merged) {
    // Named per process, so that two test runs at once do not share it.
    const std::filesystem::path err_file = std::filesystem::path(::testing::TempDir()) /
                                           ("loancast-expand." + std::to_string(::getpid()) + ".err");
    std::string cmd = env + " " + std::string(LOANCAST_EXPAND) + " " + args;
    // Unmerged, stderr goes to a file because popen gives a single pipe, which carries stdout.
    cmd += merged ? " 2>&1" : " 2>'" + err_file.string() + "'";
    CliRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[1 << 14];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // pclose waits for the command to end, so the stderr file is complete when it is read below.
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    if (!merged) {
        std::ifstream in(err_file, std::ios::binary);
        r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::filesystem::remove(err_file);
    }
    return r;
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
    // directory_iterator promises no order; sorting makes each run visit the files alike.
    std::sort(files.begin(), files.end());
    return files;
}

bool corpus_required() {
    const char* ci = std::getenv("CI");
    // Only the exact value "true" counts: CI=1 or an unset CI lets a missing corpus skip.
    return ci && std::string_view(ci) == "true";
}

std::vector<CorpusBlock> corpus_blocks(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<CorpusBlock> blocks;
    std::string line, text;
    int block = 1;
    auto flush = [&] {
        // A blank block is dropped but still numbered: with a definition, a separator, an empty
        // line, a separator and a second definition, the results end in ":1" and ":3".
        if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
            blocks.push_back({file.filename().string() + ":" + std::to_string(block), text});
        }
        text.clear();
        ++block;
    };
    while (std::getline(in, line)) {
        // Matches only at the start of a line, so an indented separator stays part of the text.
        if (line.rfind("// ----", 0) == 0) {
            flush();
        } else {
            text += line;
            text += '\n';
        }
    }
    // The last block has no separator after it.
    flush();
    return blocks;
}

}  // namespace loancast::test
