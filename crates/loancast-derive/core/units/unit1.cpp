// The first of the core's two translation units: the build script compiles it on its own job.
// Each unit includes its share of the sources, since the core's cost is mostly templates that
// every source instantiates again: one process per source would cost far more in all. Every
// unit pays again for the headers and templates its sources share (two cost a fifth more in all
// than one), so the units are few and of about the same cost: when a source's cost changes, move
// includes between the units to even them out. Every source of the derive is in exactly one
// unit; CMake reads these includes and compiles each source on its own.

#include "../src/syntax/attr.cpp"
#include "../src/syntax/expr.cpp"
#include "../src/syntax/generics.cpp"
#include "../src/syntax/item.cpp"
#include "../src/syntax/keywords.cpp"
#include "../src/syntax/node.cpp"
#include "../src/syntax/parser.cpp"
#include "../src/syntax/path.cpp"
#include "../src/syntax/type.cpp"
#include "../src/token/arena.cpp"
#include "../src/token/error.cpp"
#include "../src/token/ident.cpp"
#include "../src/token/list.cpp"
#include "../src/token/scan.cpp"
#include "../src/token/text.cpp"
#include "../src/token/token.cpp"
