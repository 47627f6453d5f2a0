/*
 * Turns a token stream back into source text, walking groups recursively and appending to one
 * buffer. A single flag, handed by reference through the recursion, carries from each token to the
 * next whether a space must separate them. Both ways of printing a stream share that walk,
 * starting with the flag off so that the text has no leading space.
 */
#include <ostream>

#include "loancast/token/text.hpp"
#include "loancast/token/token.hpp"

namespace loancast::token {

namespace {
// `need_space` says whether the previous token asks for a space before the next one.
void print_stream(const TokenStream& stream, Text& out, bool& need_space) {
    for (const TokenTree& t : stream) {
        // An undelimited group prints as if its children stood in the outer stream, so it shares
        // the caller's flag instead of starting a new one.
        if (t.kind == Kind::group && t.delimiter == Delimiter::none) {
            print_stream(t.children, out, need_space);
            continue;
        }
        if (need_space) out += ' ';
        switch (t.kind) {
            case Kind::ident:
            case Kind::literal:
                out += t.text;
                need_space = true;
                break;
            case Kind::punct:
                out += t.ch;
                // A joint punct keeps the next token attached: `a`, joint `:`, alone `:`, `b`
                // prints as `a :: b`.
                need_space = t.spacing == Spacing::alone;
                break;
            case Kind::group: {
                const char* delims = t.delimiter == Delimiter::parenthesis ? "()"
                                     : t.delimiter == Delimiter::brace     ? "{}"
                                                                           : "[]";
                out += delims[0];
                // A fresh flag keeps the first child tight against the opening delimiter.
                bool inner = false;
                print_stream(t.children, out, inner);
                out += delims[1];
                need_space = true;
                break;
            }
        }
    }
}
}  // namespace

void print_to(const TokenStream& stream, Text& out) {
    bool need_space = false;
    print_stream(stream, out, need_space);
}

std::ostream& operator<<(std::ostream& out, Str s) {
    return out.write(s.data(), static_cast<std::streamsize>(s.size()));
}

Text print(const TokenStream& stream) {
    Text out;
    print_to(stream, out);
    return out;
}

}  // namespace loancast::token
