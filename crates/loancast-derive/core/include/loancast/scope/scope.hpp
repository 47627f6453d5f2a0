// What a name in a field type or a bound can refer to: the item's own lifetime, its type
// parameters (through the may-borrow table), and the item itself, written `Self` or by name.
// The detection (visitor) and the derive read it; it lives for one call.
#pragma once

#include <cstdint>

#include "loancast/syntax/node.hpp"
#include "loancast/token/optional.hpp"
#include "loancast/token/text.hpp"

namespace loancast::scope {

// A name as rustc compares names: `r#T` and `T` are one name. Keys of the may-borrow set and
// table, and every comparison with the item's name and lifetime, go through it.
token::Str name_key(token::Str text);

// Names and their positions, in the order they were added. A lookup is one hash and a probe or
// two at any number of names (an item may have thousands of parameters); one small class serves
// every set and table of names the derive keeps, where a hash container would be compiled again
// for each.
class NameIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The position of `name`, or npos.
    std::size_t find(token::Str name) const;
    // The position of `name`, which is added after the others when it is new (`added` says so).
    std::size_t insert(token::Str name, bool& added);

    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    const token::List<token::Text>& keys() const { return keys_; }

private:
    void grow();

    token::List<token::Text> keys_;
    token::List<std::uint32_t> slots_;  // a position plus one; 0 is a free slot
};

// What the table says of a name met in a field type.
enum class ParamKind : std::uint8_t {
    not_a_param,  // not a type parameter of the item
    plain,        // a type parameter that holds no borrow
    may_borrow,   // a may-borrow type parameter, with its C-side name
};

// One entry per type parameter of the item, keyed by name_key. Filled once by the derive's
// build_may_borrow_table, then only read.
class MayBorrowTable {
public:
    struct Lookup {
        ParamKind kind = ParamKind::not_a_param;
        const syntax::Ident* c_side = nullptr;  // set for may_borrow
    };

    Lookup lookup(token::Str name) const;
    // True when some type parameter is a may-borrow parameter.
    bool any_c_side() const;
    bool empty() const { return names_.empty(); }

    // Sets the entry of `name`, replacing what it held.
    void insert(token::Str name, token::Optional<syntax::Ident> c_side);

private:
    NameIndex names_;
    token::List<token::Optional<syntax::Ident>> c_sides_;  // by position in names_
};

struct Scope {
    const MayBorrowTable& table;
    token::Str item;      // the item's name, as name_key gives it
    token::Str lifetime;  // the item's lifetime without apostrophe (name_key); empty: none

    bool has_lifetime() const { return !lifetime.empty(); }
    // The lifetime `l` is the item's own: the one the two sides of the impl write differently.
    bool is_item_lifetime(const syntax::Lifetime& l) const {
        return has_lifetime() && name_key(l.ident.text) == lifetime;
    }
};

}  // namespace loancast::scope
