/*
 * Builds benchmark inputs as source text and sizes them once lexed. Both text builders return
 * plain strings, so a caller has to lex them before count_tokens can measure the resulting stream.
 */
#include "inputs.hpp"

#include <filesystem>
#include <fstream>

namespace loancast::bench {

std::string big_struct(int fields) {
    std::string s = "#[derive(LoanCast)]\n#[loancast(may_borrow(T))]\n";
    s += "pub struct Big<'a, T: Clone + 'a, U: Copy> where U: Default {\n";
    const char* types[] = {"u32",
                           "&'a str",
                           "Option<T>",
                           "[u8; 16]",
                           "Cow<'a, [U]>",
                           "(&'a str, U)",
                           "Vec<Option<U>>",
                           "<U as Trait>::Out",
                           "fn(&'a u8) -> bool",
                           "&'a (dyn Fn(U) -> U + Send + 'a)"};
    const int kinds = static_cast<int>(sizeof types / sizeof *types);
    for (int i = 0; i < fields; ++i) {
        s += "    /// field\n";
        // Fields 6, 13, 20 and so on are marked. As 7 and the 10 types share no factor, the mark
        // meets each type once in every 70 fields.
        if (i % 7 == 6) s += "    #[loancast(clone)]\n";
        s += "    pub f" + std::to_string(i) + ": " + types[i % kinds] + ",\n";
    }
    return s + "}\n";
}

std::vector<std::string> corpus_items() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(LOANCAST_SOURCE_DIR) / ".." / "shared" / "corpus" / "items";
    std::vector<std::string> out;
    if (!fs::is_directory(dir)) return out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::ifstream f(e.path());
        std::string line, text;
        auto flush = [&] {
            // Blank text is dropped, so a file that opens with a separator line adds no empty
            // item.
            if (text.find_first_not_of(" \t\n") != std::string::npos) out.push_back(text);
            text.clear();
        };
        while (std::getline(f, line)) {
            if (line.rfind("// ----", 0) == 0) {
                flush();
            } else {
                text += line + "\n";
            }
        }
        // The last item has no separator after it and would be lost without this call.
        flush();
    }
    return out;
}

std::size_t count_tokens(const token::TokenStream& s) {
    std::size_t n = 0;
    // `a (b c)` gives 1 + (1 + 2) = 4.
    for (const token::TokenTree& t : s) n += 1 + (t.is_group() ? count_tokens(t.children) : 0);
    return n;
}

}  // namespace loancast::bench
