// loancast-expand: drives the core from Rust source text.
//
//   loancast-expand FILE            expand `#[derive(LoanCast)]` on each item definition of
//                                   FILE, printing each output in canonical form, one per line
//   loancast-expand --pretty FILE   the same, formatted by rustfmt when it is on PATH
//   loancast-expand --tokens FILE   print the lexed tokens of FILE in canonical form
//   loancast-expand --echo FILE     parse each item definition of FILE and print it back,
//                                   one item per line in canonical form
//
// FILE may be `-` for standard input. Exit status: 0 success, 1 an error in the input
// (reported as rustc reports it), 2 a usage or I/O error.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "diagnostic.hpp"
#include "items.hpp"
#include "loancast/capi/answer.hpp"
#include "loancast/capi/stack.hpp"
#include "loancast/derive/derive.hpp"
#include "loancast/syntax/item.hpp"
#include "loancast/token/error.hpp"
#include "loancast/token/lexer.hpp"
#include "loancast/token/token.hpp"

namespace {

using namespace loancast;

constexpr const char* usage =
    "usage: loancast-expand [--pretty] FILE\n"
    "       loancast-expand --tokens FILE\n"
    "       loancast-expand --echo FILE\n"
    "  FILE            expand the derive on each item of FILE, one output per line\n"
    "  --pretty FILE   the same, formatted with rustfmt when it is on PATH\n"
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

// How deep the input may nest: the core's limits, or lower ones that the stack holds.
struct Limits {
    std::size_t groups = token::max_group_depth;
    std::size_t nesting = syntax::max_nesting;
};

// The text of one input, lexed, with what is needed to report positions.
struct Lexed {
    const Input& in;
    Limits limits;
    token::SpanTable spans;
    lexer::SourceMap map;
    token::TokenStream tokens;
};

void report(const Lexed& l, const CompileError& e) {
    for (const Message& m : e.messages) {
        std::cerr << expand::format_error(m.text, l.in.name, l.in.text,
                                          lexer::resolve(l.spans, l.map, m.start));
    }
}

// Lexes the input, or reports why it cannot and returns false.
bool lex_input(Lexed& l) {
    Result<token::TokenStream> lexed = lexer::lex(l.in.text, l.spans, l.map, l.limits.groups);
    if (!lexed) {
        report(l, lexed.error());
        return false;
    }
    l.tokens = std::move(*lexed);
    return true;
}

// The first executable `name` in PATH.
std::optional<std::string> find_on_path(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    std::string_view rest = path;
    while (true) {
        const std::size_t colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        if (dir.empty()) dir = ".";
        const std::string candidate(loancast::concat({dir, "/", name}));
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

// `code` formatted by `rustfmt`, or nothing when rustfmt fails on it.
std::optional<std::string> rustfmt(const std::string& rustfmt_path, const std::string& code) {
    std::string tmp = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
                      "/loancast-expand-XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return std::nullopt;
    const bool written = ::write(fd, code.data(), code.size()) == static_cast<ssize_t>(code.size());
    ::close(fd);
    std::optional<std::string> out;
    if (written) {
        const std::string cmd = "'" + rustfmt_path + "' --edition 2021 < '" + tmp + "' 2>/dev/null";
        if (FILE* p = ::popen(cmd.c_str(), "r")) {
            std::string text;
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
            if (::pclose(p) == 0) out = std::move(text);
        }
    }
    std::remove(tmp.c_str());
    return out;
}

// Each item expanded on its own, as rustc hands the derive one item at a time: its output in
// canonical form (or formatted), its compile errors reported at their start span, a failed
// derive as rustc would name it.
int run_expand(const Input& in, const Limits& limits, bool pretty) {
    std::optional<std::string> formatter;
    if (pretty) {
        formatter = find_on_path("rustfmt");
        if (!formatter) std::cerr << "note: rustfmt is not on PATH; printing the canonical form\n";
    }
    Lexed l{in, limits, {}, {}, {}};
    if (!lex_input(l)) return 1;
    int status = 0;
    for (const token::TokenStream& item_tokens : expand::split_items(std::move(l.tokens))) {
        Result<token::TokenStream> out = derive::lc_derive(item_tokens, l.spans, limits.nesting);
        if (!out && out.error().fails_derive) {
            std::cerr << "error: derive panicked: " << failure_message(out.error()) << '\n';
            status = 1;
            continue;
        }
        if (!out) {
            report(l, out.error());
            status = 1;
            continue;
        }
        std::string text(token::print(*out));
        if (formatter && !text.empty()) {
            if (std::optional<std::string> formatted = rustfmt(*formatter, text)) {
                std::cout << *formatted;
                continue;
            }
            std::cerr << "note: rustfmt could not format the output; printing the canonical form\n";
        }
        std::cout << text << '\n';
    }
    return status;
}

int run_expand_canonical(const Input& in, const Limits& limits) { return run_expand(in, limits, false); }
int run_expand_pretty(const Input& in, const Limits& limits) { return run_expand(in, limits, true); }

int run_tokens(const Input& in, const Limits& limits) {
    Lexed l{in, limits, {}, {}, {}};
    if (!lex_input(l)) return 1;
    std::cout << token::print(l.tokens) << '\n';
    return 0;
}

int run_echo(const Input& in, const Limits& limits) {
    Lexed l{in, limits, {}, {}, {}};
    if (!lex_input(l)) return 1;
    int status = 0;
    for (const token::TokenStream& item_tokens : expand::split_items(std::move(l.tokens))) {
        Result<syntax::ParsedItem> item = syntax::parse_item(item_tokens, l.spans, limits.nesting);
        if (!item) {
            report(l, item.error());
            status = 1;
            continue;
        }
        token::TokenStream printed(l.spans.arena());
        syntax::print_item(*item, printed);
        std::cout << token::print(printed) << '\n';
    }
    return status;
}

struct Mode {
    std::string_view flag;
    int (*run)(const Input&, const Limits&);
};

struct Run {
    const Mode* mode;
    const Input* in;
    Limits limits;
    int status = 1;
};

// As the C ABI does: a fault of the core, or memory running out, is reported, not an abort.
void run_mode(void* r) noexcept {
    auto* run = static_cast<Run*>(r);
    try {
        run->status = run->mode->run(*run->in, run->limits);
    } catch (const std::bad_alloc&) {
        std::cerr << "error: loancast: out of memory\n";
    } catch (const std::exception& e) {
        std::cerr << "error: internal error in loancast: " << e.what() << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    static constexpr Mode modes[] = {
        {"--tokens", run_tokens}, {"--echo", run_echo}, {"--pretty", run_expand_pretty}};
    static constexpr Mode expand_mode{"", run_expand_canonical};
    const Mode* mode = nullptr;
    const char* path = nullptr;
    if (argc == 2 && (argv[1] == std::string_view("-") || argv[1][0] != '-')) {
        mode = &expand_mode;
        path = argv[1];
    } else if (argc == 3) {
        for (const Mode& m : modes) {
            if (argv[1] == m.flag) mode = &m;
        }
        path = argv[2];
    }
    if (!mode) {
        std::cerr << usage;
        return 2;
    }
    std::optional<Input> in = read_input(path);
    if (!in) {
        std::cerr << "error: cannot read " << path << '\n';
        return 2;
    }
    // As the C ABI does for deep input: on a stack sized for what the text can need (it nests
    // no deeper than it has bytes); where memory is too tight to reserve one, here, with the
    // limits lowered to what this stack holds, groups and syntax sharing it.
    Run run{mode, &*in, {}};
    const std::size_t need = in->text.size();
    if (!loancast::run_on_own_stack(loancast::stack_for(need), run_mode, &run)) {
        const std::size_t room = loancast::levels_within(loancast::stack_left());
        // Shallow input needs little: a call of the C ABI takes no more of its caller's stack.
        const std::size_t levels = std::max(room / 2, loancast::shallow_depth);
        if (room < need) run.limits = Limits{levels, levels};
        run_mode(&run);
    }
    return run.status;
}
