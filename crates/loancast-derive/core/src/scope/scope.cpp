#include "loancast/scope/scope.hpp"

#include <utility>

namespace loancast::scope {

std::string_view name_key(std::string_view text) {
    if (text.substr(0, 2) == "r#") text.remove_prefix(2);
    return text;
}

MayBorrowTable::Lookup MayBorrowTable::lookup(std::string_view name) const {
    auto it = entries_.find(std::string(name_key(name)));
    if (it == entries_.end()) return {};
    if (!it->second) return {ParamKind::plain, nullptr};
    return {ParamKind::may_borrow, &*it->second};
}

bool MayBorrowTable::any_c_side() const {
    for (const auto& [name, c_side] : entries_) {
        if (c_side) return true;
    }
    return false;
}

void MayBorrowTable::insert(std::string name, std::optional<syntax::Ident> c_side) {
    entries_.insert_or_assign(std::string(name_key(name)), std::move(c_side));
}

}  // namespace loancast::scope
