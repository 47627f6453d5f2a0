// A quasi-quoting token builder. Written tokens carry one span, the call site by default;
// interpolated tokens keep their own spans.
//
//   quote::Builder b;
//   b.code("impl<'lc,").list(params, ",").code("> loancast::LoanCast<'lc,").tokens(name);
//   b.braces([&](quote::Builder& body) { body.code("fn loan_cast").parens(...); });
//
// `code` reads Rust token text. Punctuation is glued as Rust operators are (`::`, `->`, `=>`,
// `>>`, `..=`, ...): every character of an operator but the last is joint, everything else
// alone, as quote! writes it, so `,>` is two alone tokens and `>>` one joint pair. `'name` is a
// lifetime (`'` joint, then the identifier). The text must hold no unbalanced delimiter.
#pragma once

#include <string_view>
#include <utility>

#include "loancast/token/token.hpp"

namespace loancast::quote {

class Builder {
public:
    explicit Builder(token::Span span = token::SpanTable::call_site()) : span_(span) {}

    // Tokens read from fixed Rust text, all carrying this builder's span.
    Builder& code(std::string_view text);
    Builder& ident(std::string_view text);
    // `'name`, given with its apostrophe.
    Builder& lifetime(std::string_view text);
    // One operator or punctuation sequence, glued as `code` glues it.
    Builder& punct(std::string_view op);
    Builder& literal(std::string_view source_text);
    Builder& string_literal(std::string_view value);

    Builder& token(const token::TokenTree& tree);
    Builder& token(token::TokenTree&& tree);
    Builder& tokens(const token::TokenStream& stream);
    Builder& tokens(token::TokenStream&& stream);

    // A group written with this builder's span; `body` fills it through a nested builder.
    template <class F>
    Builder& group(token::Delimiter d, F&& body) {
        Builder inner(span_);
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

    // Streams of `items` with the operator `sep` between them, none after the last.
    template <class Range>
    Builder& list(const Range& items, std::string_view sep) {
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
    Builder& list(const Range& items, std::string_view sep, F&& each) {
        bool first = true;
        for (const auto& item : items) {
            if (!first) punct(sep);
            first = false;
            each(*this, item);
        }
        return *this;
    }

    token::Span span() const { return span_; }
    token::TokenStream finish() && { return std::move(out_); }

private:
    token::Span span_;
    token::TokenStream out_;
};

}  // namespace loancast::quote
