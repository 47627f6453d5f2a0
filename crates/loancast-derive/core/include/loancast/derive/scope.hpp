// What a name in a field type or a bound can refer to: the item's own lifetime, its type
// parameters (through the may-borrow table), and the item itself, written `Self` or by name.
// The rewritings and the detection read it; it lives for one call.
#pragma once

#include <string_view>

#include "loancast/derive/attrs.hpp"

namespace loancast::derive {

struct Scope {
    const MayBorrowTable& table;
    std::string_view item;      // the item's name, as name_key gives it
    std::string_view lifetime;  // the item's lifetime without apostrophe (name_key); empty: none

    bool has_lifetime() const { return !lifetime.empty(); }
    // The lifetime `l` is the item's own: the one the two sides of the impl write differently.
    bool is_item_lifetime(const syntax::Lifetime& l) const {
        return has_lifetime() && name_key(l.ident.text) == lifetime;
    }
};

}  // namespace loancast::derive
