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
impl < 'lc , > loancast :: LoanCast < 'lc , Unit < >> for Unit < >
where {fn loan_cast (this : & 'lc Self) -> Self {* this}}
// === crate = "path" names the trait through that path everywhere
#[loancast(crate = "lc")]
struct Msg<'a, #[loancast(may_borrow)] T> { s: &'a str, t: T }
// --- expected
impl < 'lc , 'lc_inner , T , TLCParamC > lc :: LoanCast < 'lc , Msg < 'lc_inner , TLCParamC >> for Msg < 'lc , T >
where T : lc :: LoanCast < 'lc , TLCParamC > ,
TLCParamC : lc :: LoanCast < 'lc_inner , T > ,
{fn loan_cast (this : & 'lc Msg < 'lc_inner , TLCParamC >) -> Self {match * this {Msg {s : ref __binding_0 ,
                t : ref __binding_1 ,} => {Msg {s : < & 'lc str as lc :: LoanCast < 'lc , & 'lc_inner str >> :: loan_cast (__binding_0) ,
                    t : < T as lc :: LoanCast < 'lc , TLCParamC >> :: loan_cast (__binding_1) ,}}}}}
// === crate = "path" in a copy-through implementation, with a leading ::
#[derive(Clone, Copy)]
#[loancast(crate = "::reexport::lc")]
struct Point { x: u8 }
// --- expected
impl < 'lc , > :: reexport :: lc :: LoanCast < 'lc , Point < >> for Point < >
where {fn loan_cast (this : & 'lc Self) -> Self {* this}}
// === another derive's crate attribute is not ours
#[serde(crate = "not a path!")]
struct Point { x: u8 }
// --- expected
impl < 'lc , > loancast :: LoanCast < 'lc , Point < >> for Point < >
where {fn loan_cast (this : & 'lc Self) -> Self {* this}}
