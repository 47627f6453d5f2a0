// A quasi-quoting token builder. Written tokens carry one span, the call site by default;
// interpolated tokens keep their own spans.
//
//   quote::Builder b(spans.arena());
//   b.code("impl<'lc,").list(params, ",").code("> loancast::LoanCast<'lc,").tokens(name);
//   b.braces([&](quote::Builder& body) { body.code("fn loan_cast").parens(...); });
//
// `code` reads Rust token text. Punctuation is glued as Rust operators are (`::`, `->`, `=>`,
// `>>`, `..=`, ...): every character of an operator but the last is joint, everything else
// alone, as quote! writes it, so `,>` is two alone tokens and `>>` one joint pair. `'name` is a
// lifetime (`'` joint, then the identifier). The text must hold no unbalanced delimiter.
//
// The derive's own fixed texts are lexed when the core is compiled,
// `b.code(quote::fixed<"::LoanCast<'lc,">)`, so a derive call pays only for making the tokens. Such a text
// holds identifiers, lifetimes, punctuation and delimiters; anything else fails to compile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "loancast/token/text.hpp"
#include "loancast/token/token.hpp"

namespace loancast::quote {

namespace detail {

// Rust's multi-character operators, longest first so the first match is the maximal munch.
inline constexpr token::Str operators[] = {
    "<<=", ">>=", "...", "..=",                                            //
    "::",  "->",  "=>",  ">>",  "<<", "==", "!=", "<=", ">=", "&&", "||",  //
    "+=",  "-=",  "*=",  "/=",  "%=", "^=", "&=", "|=", "..",              //
};

// Length of the operator that starts `chars`, 1 when none does.
constexpr std::size_t munch(token::Str chars) {
    for (token::Str op : operators) {
        if (chars.substr(0, op.size()) == op) return op.size();
    }
    return 1;
}

// Calls `emit(i, joint)` for each character of `run` (punctuation characters that touch), as
// quote! glues them: every character of an operator but the last joint, the rest alone. A
// lifetime's apostrophe is always joint to the identifier after it.
template <class Emit>
constexpr void glue(token::Str run, Emit&& emit) {
    std::size_t i = 0;
    while (i < run.size()) {
        if (run[i] == '\'') {
            emit(i, true);
            ++i;
            continue;
        }
        const std::size_t n = munch(run.substr(i));
        for (std::size_t k = 0; k + 1 < n; ++k) emit(i + k, true);
        emit(i + n - 1, false);
        i += n;
    }
}

// One token of a fixed text.
struct Piece {
    enum Kind : std::uint8_t { ident, punct, open, close };
    Kind kind = ident;
    char ch = 0;                      // the punctuation or delimiter character
    bool joint = false;               // punctuation
    std::uint8_t start = 0, len = 0;  // an identifier's characters in the text; an open
                                      // delimiter's len is the number of trees in its group
};

// Lexes `text` into `out` (when given) and returns the number of pieces. Throwing makes the
// call no constant expression: a text outside the fixed forms does not compile.
constexpr std::size_t lex_fixed(token::Str text, Piece* out) {
    if (text.size() > 255) throw "a fixed text is at most 255 characters";
    std::size_t n = 0;
    char closers[256] = {};       // the closing delimiter each open group expects
    std::size_t opens[256] = {};  // the piece of each open group's delimiter
    std::size_t trees[256] = {};  // the trees in each open group so far (0: the text's own)
    std::size_t depth = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\n') {
            ++i;
        } else if (token::is_ascii_ident_char(c, false)) {
            if (!token::is_ascii_ident_char(c, true)) throw "no literals in a fixed text";
            std::size_t end = i;
            while (end < text.size() && token::is_ascii_ident_char(text[end], false)) ++end;
            if (out) out[n] = Piece{Piece::ident, 0, false, std::uint8_t(i), std::uint8_t(end - i)};
            ++n, ++trees[depth];
            i = end;
        } else if (c == '(' || c == '[' || c == '{') {
            if (out) out[n] = Piece{Piece::open, c};
            ++trees[depth];
            closers[depth++] = c == '(' ? ')' : c == '[' ? ']' : '}';
            opens[depth] = n, trees[depth] = 0;
            ++n, ++i;
        } else if (c == ')' || c == ']' || c == '}') {
            if (depth == 0 || closers[depth - 1] != c) throw "unbalanced delimiter in a fixed text";
            if (out) out[opens[depth]].len = std::uint8_t(trees[depth]);
            --depth;
            if (out) out[n] = Piece{Piece::close, c};
            ++n, ++i;
        } else if (token::is_punct_char(c)) {
            std::size_t end = i;
            while (end < text.size() && token::is_punct_char(text[end]) &&
                   (end == i || text[end - 1] != '\''))
                ++end;
            glue(text.substr(i, end - i), [&](std::size_t k, bool joint) {
                if (out) out[n + k] = Piece{Piece::punct, text[i + k], joint};
            });
            n += end - i;
            trees[depth] += end - i;
            i = end;
        } else {
            throw "a fixed text holds identifiers, lifetimes, punctuation and delimiters";
        }
    }
    if (depth != 0) throw "unbalanced delimiter in a fixed text";
    return n;
}

// A string literal as a template argument.
template <std::size_t N>
struct Text {
    char chars[N] = {};
    consteval Text(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
    }
    constexpr token::Str view() const { return {chars, N - 1}; }
};

// The pieces of a fixed text, as a constant (a plain array: <array> costs the core's compile
// more than this whole header).
template <std::size_t N>
struct Pieces {
    Piece items[N ? N : 1] = {};
    static constexpr std::size_t size() { return N; }
    constexpr const Piece* data() const { return items; }
    constexpr const Piece& operator[](std::size_t i) const { return items[i]; }
};

template <Text T>
constexpr auto lexed() {
    Pieces<lex_fixed(T.view(), nullptr)> out{};
    lex_fixed(T.view(), out.items);
    return out;
}

template <Text T>
inline constexpr auto pieces = lexed<T>();

// A fixed text with its pieces.
struct Fixed {
    token::Str text;
    const Piece* pieces;
    std::size_t size;
};

}  // namespace detail

// A fixed text, lexed when the core is compiled: `b.code(quote::fixed<"match *this">)`. A
// constant, not a function per text, so each text costs the build its pieces only.
template <detail::Text T>
inline constexpr detail::Fixed fixed{T.view(), detail::pieces<T>.data(), detail::pieces<T>.size()};

class Builder {
public:
    // The tokens are made in `home`, the call's arena. Room for a short stream from the start,
    // or for `room` tokens: most builders write a few tokens, and growing a stream one doubling
    // at a time moves every token again.
    explicit Builder(token::Arena& home, token::Span span = token::SpanTable::call_site(),
                     std::size_t room = 16)
        : span_(span), out_(home) {
        out_.reserve(room);
    }

    // Tokens read from Rust text, all carrying this builder's span.
    Builder& code(token::Str text);
    // The same for a fixed text (quote::fixed), lexed when the core is compiled.
    Builder& code(const detail::Fixed& f) { return pieces(f.text, f.pieces, f.size); }
    Builder& ident(token::Str text);
    // `'name`, given with its apostrophe.
    Builder& lifetime(token::Str text);
    // One operator or punctuation sequence, glued as `code` glues it.
    Builder& punct(token::Str op);
    Builder& literal(token::Str source_text);
    Builder& string_literal(token::Str value);

    Builder& token(const token::TokenTree& tree);
    Builder& token(token::TokenTree&& tree);
    Builder& tokens(const token::TokenStream& stream);
    Builder& tokens(token::TokenStream&& stream);

    // A group written with this builder's span; `body` fills it through a nested builder.
    template <class F>
    Builder& group(token::Delimiter d, F&& body) {
        Builder inner(home(), span_);
        std::forward<F>(body)(inner);
        return group_of(d, std::move(inner).finish());
    }
    template <class F>
    Builder& parens(F&& body) {
        return group(token::Delimiter::parenthesis, std::forward<F>(body));
    }
    template <class F>
    Builder& braces(F&& body) {
        return group(token::Delimiter::brace, std::forward<F>(body));
    }
    template <class F>
    Builder& brackets(F&& body) {
        return group(token::Delimiter::bracket, std::forward<F>(body));
    }
    Builder& group_of(token::Delimiter d, token::TokenStream contents);

    // What `body` writes carries `at` instead of this builder's span, which then comes back.
    template <class F>
    Builder& spanned(token::Span at, F&& body) {
        const token::Span own = span_;
        span_ = at;
        std::forward<F>(body)(*this);
        span_ = own;
        return *this;
    }

    // Streams of `items` with the operator `sep` between them, none after the last.
    template <class Range>
    Builder& list(const Range& items, token::Str sep) {
        bool first = true;
        for (const auto& item : items) {
            if (!first) punct(sep);
            first = false;
            tokens(item);
        }
        return *this;
    }
    // As `list`, with `each(builder, item)` writing every item.
    template <class Range, class F>
    Builder& list(const Range& items, token::Str sep, F&& each) {
        bool first = true;
        for (const auto& item : items) {
            if (!first) punct(sep);
            first = false;
            each(*this, item);
        }
        return *this;
    }

    // Room for `n` more tokens, for a caller that knows how many it will write.
    Builder& reserve(std::size_t n) {
        out_.reserve(out_.size() + n);
        return *this;
    }

    token::Span span() const { return span_; }
    token::Arena& home() const { return *out_.arena(); }
    token::TokenStream finish() && { return std::move(out_); }

private:
    Builder& pieces(token::Str text, const detail::Piece* p, std::size_t n);

    token::Span span_;
    token::TokenStream out_;
};

}  // namespace loancast::quote
