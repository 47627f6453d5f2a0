/*
 * Walks the tokens once, moving each into the current run and closing that run where one token can
 * end an item and the next can start one.
 */
#include "items.hpp"

#include <utility>

namespace loancast::expand {

namespace {
bool starts_item(const token::TokenTree& t) {
    return t.is_punct('#') || t.is_ident("pub") || t.is_ident("struct") || t.is_ident("enum") ||
           t.is_ident("union") || t.is_group(token::Delimiter::none);
}

bool ends_item(const token::TokenTree& t) { return t.is_punct(';') || t.is_group(token::Delimiter::brace); }
}  // namespace

token::List<token::TokenStream> split_items(token::TokenStream tokens) {
    token::List<token::TokenStream> items =
        tokens.arena() ? token::List<token::TokenStream>(*tokens.arena()) : token::List<token::TokenStream>();
    token::TokenStream current = tokens.fresh();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // Decided before the move below, while this token is still intact; the next one has not
        // been moved yet.
        bool end = ends_item(tokens[i]) && (i + 1 == tokens.size() || starts_item(tokens[i + 1]));
        current.push_back(std::move(tokens[i]));
        if (end) items.push_back(std::exchange(current, tokens.fresh()));
    }
    // Leftover tokens without an item end, such as `struct A`, still become a last entry rather
    // than being dropped; empty input gives an empty list.
    if (!current.empty()) items.push_back(std::move(current));
    return items;
}

}  // namespace loancast::expand
