#include "loancast/derive/attrs.hpp"

#include <utility>

#include "loancast/syntax/meta.hpp"

namespace loancast::derive {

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

syntax::Ident c_side_name(const syntax::Ident& param) {
    std::string text(name_key(param.text));
    text += "LCParamC";
    return syntax::Ident{std::move(text), param.span};
}

bool has_attr(const std::vector<syntax::Attribute>& attrs, std::string_view word) {
    for (const syntax::Attribute& a : attrs) {
        std::optional<syntax::Ident> only = syntax::read_single_ident(a);
        if (only && only->text == word) return true;
    }
    return false;
}

MayBorrowResult get_may_borrow_attr(const std::vector<syntax::Attribute>& attrs, token::SpanTable& spans) {
    MayBorrowResult out;
    for (const syntax::Attribute& a : attrs) {
        std::optional<syntax::NestedList> nested = syntax::read_nested_list(a);
        if (!nested || !nested->path.is_ident("may_borrow")) continue;
        std::optional<std::vector<syntax::Ident>> names = syntax::read_ident_list(nested->group);
        if (!names) {
            out.names.clear();
            out.malformed = spans.join(a.pound.span, a.bracket.span);
            return out;
        }
        for (const syntax::Ident& n : *names) out.names.emplace(name_key(n.text));
    }
    return out;
}

namespace {
// `?Sized` exactly: a maybe-bound whose path is the one identifier `Sized`.
bool is_maybe_sized(const syntax::TypeParamBound& b) {
    const auto* t = syntax::get_if<syntax::TraitBound>(&b.value);
    return t && t->modifier == syntax::TraitBoundModifier::maybe && t->path.is_ident("Sized");
}
}  // namespace

MayBorrowTable build_may_borrow_table(std::vector<syntax::TypeParam>& params, const MayBorrowSet& listed) {
    MayBorrowTable table;
    for (syntax::TypeParam& p : params) {
        const bool may_borrow =
            has_attr(p.attrs, "may_borrow") || listed.count(std::string(name_key(p.ident.text))) != 0;
        if (!may_borrow) {
            table.insert(p.ident.text, std::nullopt);
            continue;
        }
        // A may-borrow parameter is made by value through the trait, so it cannot stay `?Sized`.
        syntax::Punctuated<syntax::TypeParamBound> kept;
        for (syntax::TypeParamBound& b : std::exchange(p.bounds, {}).items) {
            if (is_maybe_sized(b)) continue;
            if (!kept.empty())
                kept.seps.push_back(syntax::Punct{'+', token::Spacing::alone, token::SpanTable::call_site()});
            kept.items.push_back(std::move(b));
        }
        p.bounds = std::move(kept);
        table.insert(p.ident.text, c_side_name(p.ident));
    }
    return table;
}

}  // namespace loancast::derive
