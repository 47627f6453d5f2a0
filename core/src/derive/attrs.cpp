/*
 * Maps type parameter names to optional C-side identifiers and derives those identifiers; an entry
 * without one marks a plain parameter.
 */
#include "loancast/derive/attrs.hpp"

#include <utility>

namespace loancast::derive {

MayBorrowTable::Lookup MayBorrowTable::lookup(std::string_view name) const {
    auto it = entries_.find(std::string(name));
    if (it == entries_.end()) return {};
    if (!it->second) return {ParamKind::plain, nullptr};
    // Points into the table's own entry, so the table must outlive the result.
    return {ParamKind::may_borrow, &*it->second};
}

bool MayBorrowTable::any_c_side() const {
    for (const auto& [name, c_side] : entries_) {
        if (c_side) return true;
    }
    return false;
}

void MayBorrowTable::insert(std::string name, std::optional<syntax::Ident> c_side) {
    entries_.insert_or_assign(std::move(name), std::move(c_side));
}

syntax::Ident c_side_name(const syntax::Ident& param) {
    std::string_view name = param.text;
    // The raw prefix goes before the suffix is added: `r#type` becomes `typeLCParamC`, no longer a
    // keyword.
    if (name.substr(0, 2) == "r#") name.remove_prefix(2);
    std::string text(name);
    text += "LCParamC";
    return syntax::Ident{std::move(text), param.span};
}

}  // namespace loancast::derive
