// Writes the derive request of each Rust text file named into the folder named first: seeds for
// the C ABI target (`$( ... )` becomes an invisible group).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "../tests/cpp/tokens.hpp"
#include "loancast/capi/capi.h"
#include "loancast/token/lexer.hpp"
#include "loancast/token/wire.hpp"

int main(int argc, char** argv) {
    using namespace loancast;
    if (argc < 3) {
        std::fprintf(stderr, "usage: seed_requests FOLDER FILE...\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        token::SpanTable spans;
        lexer::SourceMap map;
        Result<token::TokenStream> r = lexer::lex(text, spans, map);
        if (!r) continue;
        test::make_invisible(*r);
        const wire::Bytes bytes = test::derive_request(spans, std::move(*r));
        std::ofstream out(folder + "/" + std::to_string(i) + ".bin", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}
