// loancast-expand as a user runs it: output, rustc-style reports and exit codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support.hpp"

namespace {

using loancast::test::CliRun;

// stdout and stderr together, as a terminal shows them.
CliRun expand(const std::string& args, const std::string& env = "") {
    // The merged capture lets tests compare how results and errors interleave, not only what each
    // of them says.
    return loancast::test::run_expander(args, env, true);
}

// Named per process, so that two test runs at once do not overwrite each other's inputs.
std::string write_temp(const std::string& name, const std::string& text) {
    // The process id only separates runs; within one run each test must pass its own name, or a
    // later write replaces an earlier input.
    std::string path = ::testing::TempDir() + std::to_string(::getpid()) + "_" + name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the expander is started on it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(ExpandCli, TokensPrintsCanonicalForm) {
    std::string path = write_temp("tokens_ok.rs", "/// Doc\npub struct S<'a> { x: &'a str }\n");
    CliRun r = expand("--tokens " + path);
    EXPECT_EQ(r.status, 0);
    // A doc comment comes out as the attribute it stands for, with the space after `///` kept
    // inside the string.
    EXPECT_EQ(r.out, "# [doc = \" Doc\"] pub struct S < 'a > {x : & 'a str}\n");
}

TEST(ExpandCli, TokensFromStdin) {
    std::string path = write_temp("tokens_stdin.rs", "a::b -> c");
    // The redirection travels inside the argument string, so it takes effect only because a shell
    // interprets the command. The input has no final newline, yet the output ends with one.
    CliRun r = expand("--tokens - < " + path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "a :: b -> c\n");
}

TEST(ExpandCli, LexErrorIsReportedAsRustcDoes) {
    std::string path = write_temp("tokens_err.rs", "struct S {\n\tx: \"open\n}\n");
    CliRun r = expand("--tokens " + path);
    EXPECT_EQ(r.status, 1);
    // Columns count from 1 and a tab counts as one: tab, `x`, `:` and space fill columns 1 to 4,
    // so the quote is at 5. The marker line repeats the tab so that the carets align at any tab
    // width, and the five carets cover `"open`, stopping at the line's end although the string
    // runs on.
    EXPECT_EQ(r.out,
              "error: unterminated double quote string\n"
              " --> " +
                  path +
                  ":2:5\n"
                  "  |\n"
                  "2 | \tx: \"open\n"
                  "  | \t   ^^^^^\n");
}

// Status 2 means the run could not start on its input, as opposed to 1 for errors found in the
// source.
TEST(ExpandCli, UsageAndIoErrorsExitWithTwo) {
    EXPECT_EQ(expand("").status, 2);
    EXPECT_EQ(expand("--bogus x").status, 2);
    CliRun missing = expand("--tokens /nonexistent/file.rs");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find("cannot read /nonexistent/file.rs"), std::string::npos);
}

}  // namespace

namespace {

TEST(ExpandCli, EchoPrintsEachItemBackOnItsOwnLine) {
    std::string path =
        write_temp("echo_ok.rs",
                   "/// Doc\n#[derive(LoanCast)]\npub struct A<const N: usize = { 3 }> { x: [u8; N] }\n"
                   "// between\nstruct B(u8);\n/* block */ enum C { X = 1 }\n");
    CliRun r = expand("--echo " + path);
    EXPECT_EQ(r.status, 0);
    // Plain comments between items vanish, while the doc comment survives as an attribute.
    EXPECT_EQ(
        r.out,
        "# [doc = \" Doc\"] # [derive (LoanCast)] pub struct A < const N : usize = {3} > {x : [u8 ; N]}\n"
        "struct B (u8) ;\n"
        "enum C {X = 1}\n");
}

TEST(ExpandCli, EchoReportsABadItemAndGoesOn) {
    std::string path =
        write_temp("echo_err.rs", "struct A;\nstruct Bad {\n    x: u8 u8\n}\nunion U { a: u8 }\n");
    CliRun r = expand("--echo " + path);
    EXPECT_EQ(r.status, 1);
    // The error takes the bad item's place between its neighbours, and one bad item is enough for
    // status 1. Column 11 is the second `u8`: four spaces, `x: ` up to 7, the first `u8` at 8 and
    // 9, a space at 10.
    EXPECT_EQ(r.out,
              "struct A ;\n"
              "error: expected `,`\n"
              " --> " +
                  path +
                  ":3:11\n"
                  "  |\n"
                  "3 |     x: u8 u8\n"
                  "  |           ^^\n"
                  "union U {a : u8}\n");
}

}  // namespace

namespace {

// One file with an item of every outcome: each is expanded on its own, errors are reported
// where rustc would put them, and the others still expand.
constexpr const char* mixed_items =
    "#[derive(LoanCast)]\npub struct Point<T: Debug, U = u8> { x: T, y: U }\n"
    "#[loancast(may_borrow(T U))]\nstruct Bad<T, U>(T, U);\n"
    "union U { a: u8 }\n"
    "struct Two<'a, 'b> { a: &'a str, b: &'b str }\n"
    "struct Broken { x: u8 u8 }\n"
    "enum E { A(#[loancast(clone)] String) }\n";

// What an expansion holds is the goldens' business: here each expansion line stands as `impl …`.
std::string without_expansions(const std::string& out) {
    std::string kept;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        // A last line without a newline runs to the end of the text; it gets none added below, and
        // `start` then passes the end and stops the loop.
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(start, end - start);
        // Only a prefix match counts, and it needs the canonical spacing `impl <`. Output from
        // rustfmt starts with `impl<` and spans several lines, so it can't be reduced this way.
        kept += line.rfind("impl ", 0) == 0 ? std::string("impl …") : line;
        if (end < out.size()) kept += '\n';
        start = end + 1;
    }
    return kept;
}

TEST(ExpandCli, ExpandsEachItemAndReportsErrorsAtTheirStart) {
    std::string path = write_temp("expand_mixed.rs", mixed_items);
    CliRun r = expand(path);
    EXPECT_EQ(r.status, 1);
    // Six items give two expansions and four errors, in source order. The union's error has no
    // location because it is a derive panic; the others point at the attribute, the generics `<'a,
    // 'b>` and the stray `u8`.
    EXPECT_EQ(without_expansions(r.out),
              "impl …\n"
              "error: #[loancast(may_borrow)] on the struct takes in a comma separated list of type "
              "parameters, like so: `#[loancast(may_borrow(A, B, C, D)]`\n"
              " --> " +
                  path +
                  ":3:1\n"
                  "  |\n"
                  "3 | #[loancast(may_borrow(T U))]\n"
                  "  | ^^^^^^^^^^^^^^^^^^^^^^^^^^^^\n"
                  "error: derive panicked: derive(LoanCast) failed to create the variant walker: "
                  "Error(\"unexpected unsupported untagged union\")\n"
                  "error: derive(LoanCast) cannot have multiple lifetime parameters\n"
                  " --> " +
                  path +
                  ":6:11\n"
                  "  |\n"
                  "6 | struct Two<'a, 'b> { a: &'a str, b: &'b str }\n"
                  "  |           ^^^^^^^^\n"
                  "error: expected `,`\n"
                  " --> " +
                  path +
                  ":7:23\n"
                  "  |\n"
                  "7 | struct Broken { x: u8 u8 }\n"
                  "  |                       ^^\n"
                  "impl …\n");
}

TEST(ExpandCli, ExpandsFromStdinAndSucceedsWithoutErrors) {
    std::string path = write_temp("expand_ok.rs", "struct Unit;\n");
    CliRun r = expand("- < " + path);
    EXPECT_EQ(r.status, 0);
    // The item has no derive attribute and is expanded all the same.
    EXPECT_EQ(without_expansions(r.out), "impl …\n");
}

TEST(ExpandCli, PrettyWithoutRustfmtSaysSoAndPrintsCanonical) {
    std::string path = write_temp("expand_pretty_none.rs", "struct Unit;\n");
    CliRun r = expand("--pretty " + path, "PATH=/nonexistent");
    // A missing formatter is only a note, so the run still succeeds.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(without_expansions(r.out),
              "note: rustfmt is not on PATH; printing the canonical form\n"
              "impl …\n");
}

TEST(ExpandCli, PrettyFormatsWithRustfmt) {
    // rustup puts rustfmt in ~/.cargo/bin, which a test run's PATH may lack.
    const char* home = std::getenv("HOME");
    // The shell expands `$PATH` here, and the quotes hold a path with spaces together. An unset
    // HOME becomes an empty string, since a std::string must not be built from a null pointer.
    const std::string path_env = "PATH=\"$PATH:" + std::string(home ? home : "") + "/.cargo/bin\"";
    // The probe uses the same PATH setting as the run below, so both look for rustfmt in the same
    // places.
    if (std::system((path_env + " command -v rustfmt >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "no rustfmt";
    std::string path = write_temp("expand_pretty.rs", "struct Unit;\nunion U { a: u8 }\n");
    CliRun r = expand("--pretty " + path, path_env);
    // The status comes from the union; the unit struct before it is still formatted and printed.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "impl<'lc> loancast::LoanCast<'lc, Unit> for Unit {\n"
              "    fn loan_cast(this: &'lc Self) -> Self {\n"
              "        *this\n"
              "    }\n"
              "}\n"
              "error: derive panicked: derive(LoanCast) failed to create the variant walker: "
              "Error(\"unexpected unsupported untagged union\")\n");
}

}  // namespace
