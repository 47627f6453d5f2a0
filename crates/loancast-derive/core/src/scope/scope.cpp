/*
 * Open-addressing name table, and a table built on it that records for a parameter name whether it
 * may borrow and with which C-side identifier. Names pass through `name_key` on both insert and
 * lookup, so raw and plain spellings meet at one entry. `NameIndex` hands out dense indices in
 * insertion order, and `MayBorrowTable` uses them as positions in `c_sides_`.
 */
#include "loancast/scope/scope.hpp"

#include <utility>

namespace loancast::scope {

// `r#type` and `type` both give `type`. The result is a view into the caller's text, not a copy.
token::Str name_key(token::Str text) {
    if (text.substr(0, 2) == "r#") text.remove_prefix(2);
    return text;
}

namespace {
// FNV-1a: names are short, and any spread of them does.
std::uint32_t hash(token::Str name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}
}  // namespace

std::size_t NameIndex::find(token::Str name) const {
    // With no slots the mask below would wrap round to a huge value, so the empty table answers
    // first.
    if (slots_.empty()) return npos;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(name) & mask;; i = (i + 1) & mask) {
        // A slot holds a key's index plus one, which leaves 0 to mean free: key 0 is stored as 1.
        if (slots_[i] == 0) return npos;
        if (keys_[slots_[i] - 1] == name) return slots_[i] - 1;
    }
}

std::size_t NameIndex::insert(token::Str name, bool& added) {
    const std::size_t at = find(name);
    added = at == npos;
    if (!added) return at;
    // At most half full, so that every probe ends soon at a free slot.
    if (2 * (keys_.size() + 1) > slots_.size()) grow();
    // The key goes in after any growth, since `grow` places every key in `keys_` and this one gets
    // its slot below. With 16 slots the ninth name grows the table, as 2 * 9 > 16.
    keys_.emplace_back(name);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash(name) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = static_cast<std::uint32_t>(keys_.size());
    return keys_.size() - 1;
}

void NameIndex::grow() {
    // Sizes start at 16 and double, so they stay powers of two and `& mask` works as the
    // remainder.
    const std::size_t slots = slots_.empty() ? 16 : 2 * slots_.size();
    slots_.clear();
    slots_.resize(slots);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        std::size_t i = hash(keys_[k]) & mask;
        while (slots_[i] != 0) i = (i + 1) & mask;
        slots_[i] = static_cast<std::uint32_t>(k + 1);
    }
}

MayBorrowTable::Lookup MayBorrowTable::lookup(token::Str name) const {
    const std::size_t at = names_.find(name_key(name));
    if (at == NameIndex::npos) return {};
    // A known name without a C side is plain. Otherwise the caller gets a pointer to the table's
    // own element.
    if (!c_sides_[at]) return {ParamKind::plain, nullptr};
    return {ParamKind::may_borrow, &*c_sides_[at]};
}

bool MayBorrowTable::any_c_side() const {
    for (const token::Optional<syntax::Ident>& c_side : c_sides_) {
        if (c_side) return true;
    }
    return false;
}

void MayBorrowTable::insert(token::Str name, token::Optional<syntax::Ident> c_side) {
    bool added = false;
    const std::size_t at = names_.insert(name_key(name), added);
    if (added) {
        c_sides_.push_back(std::move(c_side));
    } else {
        // Inserting a name again replaces its C side, and the later call wins.
        c_sides_[at] = std::move(c_side);
    }
}

}  // namespace loancast::scope
