#include "loancast/quote/quote.hpp"

#include <cstddef>
#include <utility>

#include "loancast/token/check.hpp"
#include "loancast/token/error.hpp"
#include "loancast/token/text.hpp"

namespace loancast::quote {

using token::Delimiter;
using token::Kind;
using token::Spacing;
using token::Span;
using token::TokenStream;
using token::TokenTree;

namespace {

// The pieces from `i` up to the close of the group they are in (or their end) into `out`; the
// index after what was read. Recursion follows the nesting of a fixed text.
std::size_t fill(TokenStream& out, token::Str text, const detail::Piece* p, std::size_t i, std::size_t n,
                 Span span) {
    using detail::Piece;
    while (i < n) {
        const Piece& piece = p[i++];
        switch (piece.kind) {
            case Piece::ident:
                token::append_ident(out, text.substr(piece.start, piece.len), span);
                break;
            case Piece::punct:
                token::append_punct(out, piece.ch, piece.joint ? Spacing::joint : Spacing::alone, span);
                break;
            case Piece::open: {
                // `out` does not grow while the group's children are filled in.
                TokenTree& g = token::append_new(out);
                g.kind = Kind::group;
                g.delimiter = piece.ch == '('   ? Delimiter::parenthesis
                              : piece.ch == '[' ? Delimiter::bracket
                                                : Delimiter::brace;
                g.span = g.open = g.close = span;
                g.children.reserve(piece.len);
                i = fill(g.children, text, p, i, n, span);
                break;
            }
            case Piece::close:
                return i;
        }
    }
    return i;
}

}  // namespace

Builder& Builder::pieces(token::Str text, const detail::Piece* p, std::size_t n) {
    fill(out_, text, p, 0, n, span_);
    return *this;
}

// Text that is no identifier: an internal error.
Builder& Builder::ident(token::Str text) {
    const bool valid = token::is_valid_ident(text);
    LOANCAST_CHECK(valid, "quote::Builder::ident: not an identifier");
    token::append_ident(out_, text, span_);
    return *this;
}

// Without the apostrophe the text is no lifetime: an internal error.
Builder& Builder::lifetime(token::Str text) {
    const bool valid = !text.empty() && text[0] == '\'' && token::is_valid_ident(text.substr(1));
    LOANCAST_CHECK(valid, "quote::Builder::lifetime: expected 'name");
    token::append_punct(out_, '\'', Spacing::joint, span_);
    return ident(text.substr(1));
}

// Text with a character that is no Rust punctuation: an internal error.
Builder& Builder::punct(token::Str op) {
    if (op.size() == 1) {  // most calls: one character, alone
        LOANCAST_CHECK(token::is_punct_char(op[0]), "quote::Builder::punct: not punctuation");
        token::append_punct(out_, op[0], op[0] == '\'' ? Spacing::joint : Spacing::alone, span_);
        return *this;
    }
    bool valid = !op.empty();
    for (char c : op) valid = valid && token::is_punct_char(c);
    LOANCAST_CHECK(valid, "quote::Builder::punct: not punctuation");
    const std::size_t base = out_.size();
    for (char c : op) token::append_punct(out_, c, Spacing::alone, span_);
    detail::glue(op, [&](std::size_t k, bool joint) {
        out_[base + k].spacing = joint ? Spacing::joint : Spacing::alone;
    });
    return *this;
}

Builder& Builder::token(const TokenTree& tree) {
    out_.push_back(tree);
    return *this;
}

Builder& Builder::token(TokenTree&& tree) {
    out_.push_back(std::move(tree));
    return *this;
}

Builder& Builder::tokens(const TokenStream& stream) {
    out_.insert(out_.end(), stream.begin(), stream.end());
    return *this;
}

Builder& Builder::tokens(TokenStream&& stream) {
    if (out_.empty()) {
        out_ = std::move(stream);
    } else {
        for (TokenTree& t : stream) out_.push_back(std::move(t));
    }
    return *this;
}

Builder& Builder::group_of(Delimiter d, TokenStream contents) {
    out_.push_back(TokenTree::make_group(d, std::move(contents), span_));
    return *this;
}

}  // namespace loancast::quote
