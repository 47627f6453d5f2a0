// loancast-expand: drives the core from Rust source text.
//
//   loancast-expand --tokens FILE   print the lexed tokens of FILE in canonical form
//
// FILE may be `-` for standard input. Exit status: 0 success, 1 an error in the input
// (reported as rustc reports it), 2 a usage or I/O error.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "diagnostic.hpp"
#include "loancast/lexer.hpp"
#include "loancast/token.hpp"

namespace {

using namespace loancast;

constexpr const char* usage =
    "usage: loancast-expand --tokens FILE\n"
    "  --tokens FILE   print the tokens of FILE in canonical form\n"
    "FILE may be - for standard input.\n";

struct Input {
    std::string name;  // as shown in reports
    std::string text;
};

std::optional<Input> read_input(const std::string& path) {
    Input in;
    if (path == "-") {
        in.name = "<stdin>";
        in.text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad()) return std::nullopt;
        return in;
    }
    in.name = path;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) in.text.append(buf, n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return in;
}

int run_tokens(const Input& in) {
    token::SpanTable spans;
    lexer::SourceMap map;
    lexer::LexResult lexed = lexer::lex(in.text, spans, map);
    if (lexed.error) {
        std::cerr << expand::format_error(lexed.error->message, in.name, in.text, lexed.error->pos);
        return 1;
    }
    std::cout << token::print(lexed.tokens) << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    if (argc != 3 || std::string_view(argv[1]) != "--tokens") {
        std::cerr << usage;
        return 2;
    }
    std::optional<Input> in = read_input(argv[2]);
    if (!in) {
        std::cerr << "error: cannot read " << argv[2] << '\n';
        return 2;
    }
    return run_tokens(*in);
}
