// === malformed may-borrow list: two names without a comma
#[loancast(may_borrow(T U))]
struct S<T, U> { t: T, u: U }
// --- expected
:: core :: compile_error ! {"#[loancast(may_borrow)] on the struct takes in a comma separated list of type parameters, like so: `#[loancast(may_borrow(A, B, C, D)]`"}
// === malformed may-borrow list: a doubled comma
#[loancast(may_borrow(T,,))]
struct S<T> { t: T }
// --- expected
:: core :: compile_error ! {"#[loancast(may_borrow)] on the struct takes in a comma separated list of type parameters, like so: `#[loancast(may_borrow(A, B, C, D)]`"}
// === malformed may-borrow list: a lifetime
#[loancast(may_borrow('a))]
struct S<'a> { t: &'a u8 }
// --- expected
:: core :: compile_error ! {"#[loancast(may_borrow)] on the struct takes in a comma separated list of type parameters, like so: `#[loancast(may_borrow(A, B, C, D)]`"}
// === malformed may-borrow list: a keyword
#[loancast(may_borrow(Self))]
struct S<T> { t: T }
// --- expected
:: core :: compile_error ! {"#[loancast(may_borrow)] on the struct takes in a comma separated list of type parameters, like so: `#[loancast(may_borrow(A, B, C, D)]`"}
// === malformed may-borrow list: a literal, in a bracketed group, under another path
#[derive(LoanCast)]
#[other(may_borrow[T, 1])]
struct S<T> { t: T }
// --- expected
:: core :: compile_error ! {"#[loancast(may_borrow)] on the struct takes in a comma separated list of type parameters, like so: `#[loancast(may_borrow(A, B, C, D)]`"}
// === only the first malformed list is reported, after well-formed ones
#[loancast(may_borrow(T))]
#[loancast(may_borrow(,))]
#[loancast(may_borrow(T U))]
struct S<T, U> { t: T, u: U }
// --- expected
:: core :: compile_error ! {"#[loancast(may_borrow)] on the struct takes in a comma separated list of type parameters, like so: `#[loancast(may_borrow(A, B, C, D)]`"}
// === two lifetimes
struct Two<'a, 'b> { a: &'a str, b: &'b str }
// --- expected
:: core :: compile_error ! {"derive(LoanCast) cannot have multiple lifetime parameters"}
// === two lifetimes with may-borrow parameters
#[loancast(may_borrow(T))]
struct Two<'a, #[loancast(may_borrow)] U, 'b, T> { a: &'a T, b: &'b U }
// --- expected
:: core :: compile_error ! {"derive(LoanCast) cannot have multiple lifetime parameters"}
// === a malformed list comes before two lifetimes
#[loancast(may_borrow(T U))]
struct Two<'a, 'b, T> { a: &'a T, b: &'b T }
// --- expected
:: core :: compile_error ! {"#[loancast(may_borrow)] on the struct takes in a comma separated list of type parameters, like so: `#[loancast(may_borrow(A, B, C, D)]`"}
// === a union comes before a malformed list and two lifetimes
#[loancast(may_borrow(T U))]
union Two<'a, 'b, T> { a: &'a T, b: &'b T }
// --- expected
panic: derive(LoanCast) failed to create the variant walker: Error("unexpected unsupported untagged union")
// === a union with a malformed list
#[loancast(may_borrow('x))]
union U { a: u8 }
// --- expected
panic: derive(LoanCast) failed to create the variant walker: Error("unexpected unsupported untagged union")
// === crate = "..." that holds no path
#[loancast(crate = "not a path!")]
struct Point { x: u8 }
// --- expected
:: core :: compile_error ! {"#[loancast(crate = \"...\")] takes the path of the loancast crate in a string, like so: `#[loancast(crate = \"my_loancast\")]`"}
