// The second of the core's two translation units, compiled beside the first on a job that
// cargo's jobserver has free (see unit1.cpp).

#include "../src/capi/capi.cpp"
#include "../src/capi/stack.cpp"
#include "../src/derive/attrs.cpp"
#include "../src/derive/derive.cpp"
#include "../src/derive/fields.cpp"
#include "../src/derive/plan.cpp"
#include "../src/derive/rewrite.cpp"
#include "../src/derive/write.cpp"
#include "../src/scope/scope.cpp"
#include "../src/structure/walker.cpp"
#include "../src/syntax/copy.cpp"
#include "../src/syntax/fold.cpp"
#include "../src/syntax/meta.cpp"
#include "../src/syntax/visit.cpp"
#include "../src/token/wire.cpp"
#include "../src/visitor/visitor.cpp"
