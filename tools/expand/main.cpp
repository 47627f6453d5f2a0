// loancast-expand: drives the core from Rust source text.
//
//   loancast-expand --tokens FILE   print the lexed tokens of FILE in canonical form
//   loancast-expand --echo FILE     parse each item definition of FILE and print it back,
//                                   one item per line in canonical form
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
#include "items.hpp"
#include "loancast/error.hpp"
#include "loancast/lexer.hpp"
#include "loancast/syntax/item.hpp"
#include "loancast/token.hpp"

namespace {

using namespace loancast;

constexpr const char* usage =
    "usage: loancast-expand --tokens FILE\n"
    "       loancast-expand --echo FILE\n"
    "  --tokens FILE   print the tokens of FILE in canonical form\n"
    "  --echo FILE     parse each item of FILE and print it back, one per line\n"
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

// The text of one input, lexed, with what is needed to report positions.
struct Lexed {
    const Input& in;
    token::SpanTable spans;
    lexer::SourceMap map;
    token::TokenStream tokens;
};

void report(const Lexed& l, const CompileError& e) {
    for (const Message& m : e.messages) {
        std::cerr << expand::format_error(m.text, l.in.name, l.in.text, lexer::resolve(l.spans, l.map, m.start));
    }
}

// Lexes the input, or reports why it cannot and returns false.
bool lex_input(Lexed& l) {
    lexer::LexResult lexed = lexer::lex(l.in.text, l.spans, l.map);
    if (lexed.error) {
        std::cerr << expand::format_error(lexed.error->message, l.in.name, l.in.text, lexed.error->pos);
        return false;
    }
    l.tokens = std::move(lexed.tokens);
    return true;
}

int run_tokens(const Input& in) {
    Lexed l{in, {}, {}, {}};
    if (!lex_input(l)) return 1;
    std::cout << token::print(l.tokens) << '\n';
    return 0;
}

int run_echo(const Input& in) {
    Lexed l{in, {}, {}, {}};
    if (!lex_input(l)) return 1;
    int status = 0;
    for (const token::TokenStream& item_tokens : expand::split_items(std::move(l.tokens))) {
        Result<syntax::ParsedItem> item = syntax::parse_item(item_tokens, l.spans);
        if (!item) {
            report(l, item.error());
            status = 1;
            continue;
        }
        token::TokenStream printed;
        syntax::print_item(*item, printed);
        std::cout << token::print(printed) << '\n';
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    struct Mode {
        std::string_view flag;
        int (*run)(const Input&);
    };
    static constexpr Mode modes[] = {{"--tokens", run_tokens}, {"--echo", run_echo}};
    const Mode* mode = nullptr;
    if (argc == 3) {
        for (const Mode& m : modes) {
            if (argv[1] == m.flag) mode = &m;
        }
    }
    if (!mode) {
        std::cerr << usage;
        return 2;
    }
    std::optional<Input> in = read_input(argv[2]);
    if (!in) {
        std::cerr << "error: cannot read " << argv[2] << '\n';
        return 2;
    }
    return mode->run(*in);
}
