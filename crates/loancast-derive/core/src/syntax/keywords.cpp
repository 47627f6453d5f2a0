#include "loancast/syntax/keywords.hpp"

#include <cstdint>

#include "loancast/token/search.hpp"

namespace loancast::syntax {

namespace {
struct Keyword {
    token::Str text;
    bool from_2018;  // an ordinary identifier in edition 2015
};

// Rust's strict and reserved keywords, and the placeholder `_`, which the tokens give as an
// identifier. The one list of them.
constexpr Keyword keywords[] = {
    // strict
    {"as", false},
    {"async", true},
    {"await", true},
    {"break", false},
    {"const", false},
    {"continue", false},
    {"crate", false},
    {"dyn", true},
    {"else", false},
    {"enum", false},
    {"extern", false},
    {"false", false},
    {"fn", false},
    {"for", false},
    {"if", false},
    {"impl", false},
    {"in", false},
    {"let", false},
    {"loop", false},
    {"match", false},
    {"mod", false},
    {"move", false},
    {"mut", false},
    {"pub", false},
    {"ref", false},
    {"return", false},
    {"self", false},
    {"Self", false},
    {"static", false},
    {"struct", false},
    {"super", false},
    {"trait", false},
    {"true", false},
    {"type", false},
    {"unsafe", false},
    {"use", false},
    {"where", false},
    {"while", false},
    // reserved
    {"abstract", false},
    {"become", false},
    {"box", false},
    {"do", false},
    {"final", false},
    {"macro", false},
    {"override", false},
    {"priv", false},
    {"try", true},
    {"typeof", false},
    {"unsized", false},
    {"virtual", false},
    {"yield", false},
    {"_", false},
};

// The same list in text order, sorted when the core is compiled: every identifier the parser
// reads is looked up.
constexpr std::size_t keyword_count = sizeof keywords / sizeof keywords[0];
struct Sorted {
    Keyword items[keyword_count];
};
constexpr Sorted sorted = [] {
    Sorted a{};
    // Insertion sort: a few dozen keywords, once, by the compiler.
    for (std::size_t i = 0; i < keyword_count; ++i) {
        std::size_t j = i;
        for (; j > 0 && keywords[i].text < a.items[j - 1].text; --j) a.items[j] = a.items[j - 1];
        a.items[j] = keywords[i];
    }
    return a;
}();

// For each first character, the lengths of the keywords it starts (bit n for length n): most
// identifiers are no keyword, and this tells most of them at a glance.
struct Lengths {
    std::uint16_t by_first[128];
};
constexpr Lengths lengths = [] {
    Lengths a{};
    for (const Keyword& k : keywords)
        a.by_first[static_cast<unsigned char>(k.text[0])] |= std::uint16_t(1u << k.text.size());
    return a;
}();
static_assert([] {
    for (const Keyword& k : keywords)
        if (k.text.size() >= 16 || static_cast<unsigned char>(k.text[0]) >= 128) return false;
    return true;
}());

const Keyword* find_keyword(token::Str text) {
    if (text.empty() || text.size() >= 16) return nullptr;
    const auto first = static_cast<unsigned char>(text[0]);
    if (first >= 128 || !(lengths.by_first[first] & (1u << text.size()))) return nullptr;
    const Keyword* k = sorted.items;
    const std::size_t at =
        token::partition_point(keyword_count, [&](std::size_t i) { return k[i].text < text; });
    return at < keyword_count && k[at].text == text ? &k[at] : nullptr;
}
}  // namespace

bool is_keyword(token::Str text) { return find_keyword(text) != nullptr; }

bool is_keyword_in_every_edition(token::Str text) {
    const Keyword* k = find_keyword(text);
    return k && !k->from_2018;
}

}  // namespace loancast::syntax
