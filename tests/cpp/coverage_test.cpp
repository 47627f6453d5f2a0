// Every kind of type and expression the syntax model lists is met by some test input: the
// golden cases and the corpus (verbatim types, which only the derive makes, aside). A kind added to
// type_kinds.def or expr_kinds.def without an input that holds it fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "loancast/syntax/item.hpp"
#include "loancast/syntax/visit.hpp"
#include "loancast/token/lexer.hpp"
#include "support.hpp"

namespace loancast::syntax {
namespace {

namespace fs = std::filesystem;

struct Kinds : Visit {
    std::set<TypeKind> types;
    std::set<ExprKind> exprs;

    bool traverse_type(const Type& t) override {
        types.insert(t.kind());
        return Visit::traverse_type(t);
    }
    bool traverse_expr(const Expr& e) override {
        exprs.insert(e.kind());
        return Visit::traverse_expr(e);
    }
    void item(const ParsedItem& item) {
        for (const GenericParam& p : item.generics.params.items) {
            if (const auto* t = p.value.get_if<TypeParam>()) {
                for (const TypeParamBound& b : t->bounds.items) walk(b);
                if (t->default_type) traverse_type(**t->default_type);
            }
        }
        if (item.generics.where_clause) {
            for (const WherePredicate& w : item.generics.where_clause->predicates.items) walk(w);
        }
        auto fields = [&](const Fields& f) {
            for (const Field& field : f.fields.items) traverse_type(field.ty);
        };
        if (const auto* s = item.data.get_if<DataStruct>()) fields(s->fields);
        if (const auto* u = item.data.get_if<DataUnion>()) fields(u->fields);
        if (const auto* e = item.data.get_if<DataEnum>()) {
            for (const Variant& v : e->variants.items) {
                fields(v.fields);
                if (v.discriminant) traverse_expr(*v.discriminant);
            }
        }
    }
};

void read_items(const std::string& text, Kinds& kinds) {
    const test::ParsedText p = test::parse_text(text);
    if (p.item) kinds.item(*p.item);
}

// The item of each golden case: the lines between `// === NAME` and `// --- expected`.
void golden_items(Kinds& kinds) {
    for (const auto& e : fs::directory_iterator(fs::path(LOANCAST_SOURCE_DIR) / "tests" / "golden")) {
        std::ifstream f(e.path());
        std::string line, item;
        bool in_item = false;
        while (std::getline(f, line)) {
            if (line.rfind("// === ", 0) == 0) {
                in_item = true;
                item.clear();
            } else if (line == "// --- expected") {
                if (in_item) read_items(item, kinds);
                in_item = false;
            } else if (in_item) {
                item += line + '\n';
            }
        }
    }
}

TEST(Coverage, EveryKindIsMetBySomeTestInput) {
    LOANCAST_CORPUS_FILES(files);
    Kinds kinds;
    golden_items(kinds);
    for (const fs::path& f : files) {
        for (const test::CorpusBlock& b : test::corpus_blocks(f)) read_items(b.text, kinds);
    }
    // Verbatim types are made by the derive, never parsed.
    kinds.types.insert(TypeKind::Verbatim);
#define LOANCAST_TYPE_KIND(Kind, Node) \
    EXPECT_TRUE(kinds.types.count(TypeKind::Kind)) << "no input has a type of kind " #Kind;
#include "loancast/syntax/type_kinds.def"
#undef LOANCAST_TYPE_KIND
#define LOANCAST_EXPR_KIND(Kind, Node) \
    EXPECT_TRUE(kinds.exprs.count(ExprKind::Kind)) << "no input has an expression of kind " #Kind;
#include "loancast/syntax/expr_kinds.def"
#undef LOANCAST_EXPR_KIND
}

}  // namespace
}  // namespace loancast::syntax
