// === a parse failure is the parser's error and nothing else
struct Bad { x: u8 u8 }
// --- expected
:: core :: compile_error ! {"expected `,`"}
// === tokens after the item make the parse fail
struct A; struct B;
// --- expected
:: core :: compile_error ! {"unexpected token"}
// === a union parses, then fails as a derive
union U { a: u8, b: u16 }
// --- expected
panic: derive(LoanCast) failed to create the variant walker: Error("unexpected unsupported untagged union")
// === the item is never repeated: a unit struct
struct Unit;
// --- expected
impl < 'lc , > loancast :: LoanCast < 'lc , Unit < >> for Unit < > where {fn loan_cast (this : & 'lc Self) -> Self {* this}}
