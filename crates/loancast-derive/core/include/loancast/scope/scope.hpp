// What a name in a field type or a bound can refer to: the item's own lifetime, its type
// parameters (through the may-borrow table), and the item itself, written `Self` or by name.
// The detection (visitor) and the derive read it; it lives for one call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "loancast/syntax/node.hpp"

namespace loancast::scope {

// A name as rustc compares names: `r#T` and `T` are one name. Keys of the may-borrow set and
// table, and every comparison with the item's name and lifetime, go through it.
std::string_view name_key(std::string_view text);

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

    Lookup lookup(std::string_view name) const;
    // True when some type parameter is a may-borrow parameter.
    bool any_c_side() const;
    bool empty() const { return entries_.empty(); }

    void insert(std::string name, std::optional<syntax::Ident> c_side);

private:
    std::unordered_map<std::string, std::optional<syntax::Ident>> entries_;
};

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

}  // namespace loancast::scope
