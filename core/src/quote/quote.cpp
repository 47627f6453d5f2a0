// placeholder until the builder lands
#include "loancast/quote.hpp"
namespace loancast::quote {
Builder& Builder::code(std::string_view) { return *this; }
Builder& Builder::ident(std::string_view) { return *this; }
Builder& Builder::lifetime(std::string_view) { return *this; }
Builder& Builder::punct(std::string_view) { return *this; }
Builder& Builder::literal(std::string_view) { return *this; }
Builder& Builder::string_literal(std::string_view) { return *this; }
// Appends a copy at the end, so the caller's tree stays usable; the overload below moves its
// argument instead.
Builder& Builder::token(const token::TokenTree& t) { out_.push_back(t); return *this; }
Builder& Builder::token(token::TokenTree&& t) { out_.push_back(std::move(t)); return *this; }
Builder& Builder::tokens(const token::TokenStream& s) { out_.insert(out_.end(), s.begin(), s.end()); return *this; }
// Moves tree by tree, in order, leaving the caller's stream with moved-from elements; an empty
// stream adds nothing.
Builder& Builder::tokens(token::TokenStream&& s) { for (auto& t : s) out_.push_back(std::move(t)); return *this; }
// Adds one tree even when the contents are empty. The group takes the builder's own span, while
// the trees inside keep theirs.
Builder& Builder::group_of(token::Delimiter d, token::TokenStream c) { out_.push_back(token::TokenTree::make_group(d, std::move(c), span_)); return *this; }
}  // namespace loancast::quote
