// loancast-expand as a user runs it: output, rustc-style reports and exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct Outcome {
    int status;
    std::string output;  // stdout and stderr together
};

Outcome expand(const std::string& args) {
    std::string cmd = std::string(LOANCAST_EXPAND) + " " + args + " 2>&1";
    Outcome r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string write_temp(const std::string& name, const std::string& text) {
    std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(ExpandCli, TokensPrintsCanonicalForm) {
    std::string path = write_temp("tokens_ok.rs", "/// Doc\npub struct S<'a> { x: &'a str }\n");
    Outcome r = expand("--tokens " + path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "# [doc = \" Doc\"] pub struct S < 'a > {x : & 'a str}\n");
}

TEST(ExpandCli, TokensFromStdin) {
    std::string path = write_temp("tokens_stdin.rs", "a::b -> c");
    Outcome r = expand("--tokens - < " + path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "a :: b -> c\n");
}

TEST(ExpandCli, LexErrorIsReportedAsRustcDoes) {
    std::string path = write_temp("tokens_err.rs", "struct S {\n\tx: \"open\n}\n");
    Outcome r = expand("--tokens " + path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "error: unterminated double quote string\n"
                        " --> " + path + ":2:5\n"
                        "  |\n"
                        "2 | \tx: \"open\n"
                        "  | \t   ^^^^^\n");
}

TEST(ExpandCli, UsageAndIoErrorsExitWithTwo) {
    EXPECT_EQ(expand("").status, 2);
    EXPECT_EQ(expand("--bogus x").status, 2);
    Outcome missing = expand("--tokens /nonexistent/file.rs");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("cannot read /nonexistent/file.rs"), std::string::npos);
}

}  // namespace

namespace {

TEST(ExpandCli, EchoPrintsEachItemBackOnItsOwnLine) {
    std::string path = write_temp("echo_ok.rs",
                                  "/// Doc\n#[derive(LoanCast)]\npub struct A<const N: usize = { 3 }> { x: [u8; N] }\n"
                                  "// between\nstruct B(u8);\n/* block */ enum C { X = 1 }\n");
    Outcome r = expand("--echo " + path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output,
              "# [doc = \" Doc\"] # [derive (LoanCast)] pub struct A < const N : usize = {3} > {x : [u8 ; N]}\n"
              "struct B (u8) ;\n"
              "enum C {X = 1}\n");
}

TEST(ExpandCli, EchoReportsABadItemAndGoesOn) {
    std::string path = write_temp("echo_err.rs", "struct A;\nstruct Bad {\n    x: u8 u8\n}\nunion U { a: u8 }\n");
    Outcome r = expand("--echo " + path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "struct A ;\n"
                        "error: expected `,`\n"
                        " --> " + path + ":3:11\n"
                        "  |\n"
                        "3 |     x: u8 u8\n"
                        "  |           ^^\n"
                        "union U {a : u8}\n");
}

}  // namespace
