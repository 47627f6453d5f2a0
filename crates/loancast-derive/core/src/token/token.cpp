/*
 * Numbers source spans by their place in a table that `push` appends to, and builds, searches and
 * compares the token trees that carry those numbers. The table owns the arena its entries are made
 * in, so a copy gets a new arena while a move hands the old one over. Trees added to a stream
 * start in `append_new`, and the other append functions fill them in.
 */
#include "loancast/token/token.hpp"

#include <utility>

namespace loancast::token {

SpanTable::SpanTable() : arena_(new Arena) {
    entries_ = token::List<SpanEntry>(*arena_);
    // Entry 0 is there from the start, so the first span pushed gets id 1, which the response
    // encoding counts on.
    entries_.push_back(SpanEntry{});
}

// Delegating first gives the copy an arena of its own, which the destructor would free even if
// copying the entries threw.
SpanTable::SpanTable(const SpanTable& o) : SpanTable() { entries_ = o.entries_; }

SpanTable& SpanTable::operator=(const SpanTable& o) {
    if (this == &o) return *this;
    if (!arena_) {  // moved from
        arena_ = new Arena;
        entries_ = token::List<SpanEntry>(*arena_);
    }
    entries_ = o.entries_;
    return *this;
}

SpanTable::SpanTable(SpanTable&& o) noexcept
    : arena_(std::exchange(o.arena_, nullptr)), entries_(std::move(o.entries_)) {}

SpanTable& SpanTable::operator=(SpanTable&& o) noexcept {
    if (this != &o) {
        // The old entries belong to the old arena, so they are replaced before it is deleted.
        entries_ = std::move(o.entries_);
        delete arena_;
        arena_ = std::exchange(o.arena_, nullptr);
    }
    return *this;
}

SpanTable::~SpanTable() { delete arena_; }

Arena& SpanTable::arena() const {
    LOANCAST_CHECK(arena_, "SpanTable::arena: the table was moved from");
    return *arena_;
}

Span SpanTable::push(SpanEntry e) {
    entries_.push_back(e);
    return Span{static_cast<std::uint32_t>(entries_.size() - 1)};
}

Span SpanTable::input(std::uint32_t host_number) { return push({SpanKind::input, host_number, 0}); }

// Both spans must already be in the table, so that an entry refers only to lower ids: with entries
// 0 to 2, joining 1 and 2 gives id 3. Equal ends add no entry.
Span SpanTable::join(Span first, Span last) {
    if (first.id == last.id) return first;
    return push({SpanKind::join, first.id, last.id});
}

Span SpanTable::located_at(Span at) { return push({SpanKind::located, at.id, 0}); }

// Recursion follows group nesting, bounded by max_group_depth.
token::Optional<Span> first_span(const TokenTree* begin, const TokenTree* end) {
    for (const TokenTree* t = begin; t != end; ++t) {
        // A group without delimiters is looked into instead of giving its own span, and passed
        // over when it holds nothing: for an empty one followed by `(a)` the answer is the span of
        // `(`.
        if (!t->is_group(Delimiter::none)) return t->is_group() ? t->open : t->span;
        if (token::Optional<Span> inner = first_span(t->children)) return inner;
    }
    return token::nullopt;
}

token::Optional<Span> last_span(const TokenTree* begin, const TokenTree* end) {
    for (const TokenTree* t = end; t != begin;) {
        --t;
        if (!t->is_group(Delimiter::none)) return t->is_group() ? t->close : t->span;
        if (token::Optional<Span> inner = last_span(t->children)) return inner;
    }
    return token::nullopt;
}

token::Optional<Span> first_span(const TokenStream& s) { return first_span(s.data(), s.data() + s.size()); }

token::Optional<Span> last_span(const TokenStream& s) { return last_span(s.data(), s.data() + s.size()); }

TokenTree TokenTree::make_ident(Arena& home, token::Str text, Span span) {
    return TokenTree(Kind::ident, home.copy(text), span);
}

TokenTree TokenTree::make_punct(char ch, Spacing spacing, Span span) {
    TokenTree t;
    t.kind = Kind::punct;
    t.ch = ch;
    t.spacing = spacing;
    t.span = span;
    return t;
}

TokenTree TokenTree::make_literal(Arena& home, token::Str text, Span span) {
    return TokenTree(Kind::literal, home.copy(text), span);
}

TokenTree TokenTree::make_group(Delimiter d, TokenStream children, Span span) {
    TokenTree t;
    t.kind = Kind::group;
    t.delimiter = d;
    // One span stands for the group and both its delimiters, so `first_span` and `last_span` agree
    // on it unless the delimiter is none.
    t.span = t.open = t.close = span;
    t.children = std::move(children);
    return t;
}

// The reference holds only until `s` grows again, so a tree is filled in before the next is
// appended.
TokenTree& append_new(TokenStream& s) {
    if (s.capacity() == 0) s.reserve(8);
    TokenTree& t = s.emplace_back();
    // A group filled in place keeps its trees where its stream does.
    if (Arena* home = s.arena()) t.children = TokenStream(*home);
    return t;
}

void append_ident(TokenStream& s, token::Str text, Span span) {
    TokenTree& t = append_new(s);
    t.kind = Kind::ident;
    t.span = span;
    t.text = text_in(s, text);
}

void append_punct(TokenStream& s, char ch, Spacing spacing, Span span) {
    TokenTree& t = append_new(s);
    t.kind = Kind::punct;
    t.ch = ch;
    t.spacing = spacing;
    t.span = span;
}

void append_literal(TokenStream& s, token::Str text, Span span) {
    TokenTree& t = append_new(s);
    t.kind = Kind::literal;
    t.span = span;
    t.text = text_in(s, text);
}

namespace {
// Spans are left out, so equal code from different places compares equal; a joint `+` and an alone
// `+` differ.
bool same_tree(const TokenTree& a, const TokenTree& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case Kind::group:
            return a.delimiter == b.delimiter && same_tokens(a.children, b.children);
        case Kind::punct:
            return a.ch == b.ch && a.spacing == b.spacing;
        case Kind::ident:
        case Kind::literal:
            return a.text == b.text;
    }
    return false;
}
}  // namespace

bool same_tokens(const TokenStream& a, const TokenStream& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same_tree(a[i], b[i])) return false;
    }
    return true;
}

}  // namespace loancast::token
