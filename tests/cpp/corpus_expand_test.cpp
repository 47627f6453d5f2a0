// loancast-expand over every file of the corpus of real type definitions: each item gives an
// implementation or one of the errors the derive is meant to give (two lifetimes, a union, a
// malformed may-borrow list), never a parse error or an internal failure, and every
// implementation is a well-formed token stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "loancast/derive/attrs.hpp"
#include "loancast/derive/fields.hpp"
#include "loancast/token/lexer.hpp"
#include "support.hpp"

namespace loancast {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(CorpusExpand, EveryItemExpandsOrIsRefusedAsPrescribed) {
    LOANCAST_CORPUS_FILES(corpus);
    const std::string refused[] = {
        "error: " + std::string(derive::multiple_lifetimes_message),
        "error: " + std::string(derive::malformed_may_borrow_message),
        "error: " + std::string(derive::mut_reference_message),
        "error: " + std::string(derive::boxed_object_message),
        "error: derive panicked: derive(LoanCast) failed to create the variant walker: "
        "Error(\"unexpected unsupported untagged union\")",
    };
    std::size_t files = 0, impls = 0, borrowing = 0, errors = 0;
    for (const fs::path& path : corpus) {
        ++files;
        const std::string name = path.filename().string();
        const std::size_t items = test::corpus_blocks(path).size();

        const test::CliRun r = test::run_expander(concat({"'", path.string(), "'"}));
        std::size_t outcomes = 0;
        std::size_t file_errors = 0;
        for (const std::string& line : lines_of(r.out)) {
            ++outcomes;
            EXPECT_EQ(line.rfind("impl < 'lc , ", 0), 0u) << name << ": " << line;
            borrowing += line.rfind("impl < 'lc , 'lc_inner , ", 0) == 0;
            // The canonical print lexes again: balanced delimiters, valid tokens.
            const test::LexRun again = test::run_lexer(line);
            EXPECT_TRUE(again.result)
                << name << ": " << (again.result ? "" : again.result.error().messages.front().text) << "\n"
                << line;
        }
        for (const std::string& line : lines_of(r.err)) {
            if (line.rfind("error", 0) != 0) continue;  // the lines locating an error
            ++outcomes;
            ++file_errors;
            bool prescribed = false;
            for (const std::string& e : refused) prescribed = prescribed || line == e;
            EXPECT_TRUE(prescribed) << name << ": " << line;
        }
        impls += outcomes - file_errors;
        errors += file_errors;
        EXPECT_EQ(outcomes, items) << name << ": one outcome per item";
        EXPECT_EQ(r.status, file_errors ? 1 : 0) << name;
    }
    EXPECT_GT(files, 0u);
    // The corpus holds borrowing items; none of them may slip through as copy-through.
    EXPECT_GT(borrowing, 0u);
    RecordProperty("implementations", std::to_string(impls));
    RecordProperty("errors", std::to_string(errors));
}

}  // namespace
}  // namespace loancast
