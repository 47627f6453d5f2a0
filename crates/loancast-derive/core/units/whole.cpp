// The whole core as one translation unit, its two units in order: what the build script compiles
// when cargo has no job free for a second unit (under `-j1`, or while the crates compiled beside
// it take every job), since one unit costs less in all than two.

#include "unit1.cpp"
#include "unit2.cpp"
