// === bounds and attributes of parameters stay, defaults go
struct Point<T: Debug, U = u8> { x: T, y: U }
// --- expected
impl < 'lc , T : Debug , U > loancast :: LoanCast < 'lc , Point < T , U >> for Point < T , U >
where T : Copy + 'static ,
U : Copy + 'static {fn loan_cast (this : & 'lc Self) -> Self {* this}}
// === a tuple struct
pub(crate) struct Pair<A, B>(A, B);
// --- expected
impl < 'lc , A , B > loancast :: LoanCast < 'lc , Pair < A , B >> for Pair < A , B >
where A : Copy + 'static ,
B : Copy + 'static {fn loan_cast (this : & 'lc Self) -> Self {* this}}
// === a struct without fields
struct Empty<T> {}
// --- expected
impl < 'lc , T > loancast :: LoanCast < 'lc , Empty < T >> for Empty < T >
where T : Copy + 'static {fn loan_cast (this : & 'lc Self) -> Self {* this}}
// === an enum without variants
enum Never<T: Clone> {}
// --- expected
impl < 'lc , T : Clone > loancast :: LoanCast < 'lc , Never < T >> for Never < T >
where T : Copy + 'static {fn loan_cast (this : & 'lc Self) -> Self {* this}}
// === an enum: variants and fields are not examined without a marker
enum Shape<N> { Dot, Line(N, N), Rect { w: N, #[other] h: N } }
// --- expected
impl < 'lc , N > loancast :: LoanCast < 'lc , Shape < N >> for Shape < N >
where N : Copy + 'static {fn loan_cast (this : & 'lc Self) -> Self {* this}}
// === const parameters are declared and passed
struct A<const N: usize> { a: [u8; N] }
// --- expected
impl < 'lc , const N : usize > loancast :: LoanCast < 'lc , A < N >> for A < N >
where {fn loan_cast (this : & 'lc Self) -> Self {* this}}
// === const parameters between type parameters keep their place, defaults go
struct B<T, const N: usize = 3, U: Copy = T> { t: [T; N], u: U }
// --- expected
impl < 'lc , T , const N : usize , U : Copy > loancast :: LoanCast < 'lc , B < T , N , U >> for B < T , N , U >
where T : Copy + 'static ,
U : Copy + 'static {fn loan_cast (this : & 'lc Self) -> Self {* this}}
// === the item's where clause is carried before the copy bounds
struct W<T> where T: Copy + Default { t: T }
// --- expected
impl < 'lc , T > loancast :: LoanCast < 'lc , W < T >> for W < T >
where T : Copy + Default ,
T : Copy + 'static {fn loan_cast (this : & 'lc Self) -> Self {* this}}
// === a clone marker on one field of one variant switches the whole impl
enum E<T> { A(T), B { x: u8, #[loancast(clone)] s: String } }
// --- expected
impl < 'lc , T > loancast :: LoanCast < 'lc , E < T >> for E < T >
where T : Clone + 'static {fn loan_cast (this : & 'lc Self) -> Self {this . clone ()}}
// === a clone marker written with brackets, under another path
struct S<T>(#[serde[clone]] T, u8);
// --- expected
impl < 'lc , T > loancast :: LoanCast < 'lc , S < T >> for S < T >
where T : Clone + 'static {fn loan_cast (this : & 'lc Self) -> Self {this . clone ()}}
// === forms that are not the clone marker
struct N {
    #[loancast(clone,)] a: A,
    #[loancast(clone, x)] b: B,
    #[loancast(r#clone)] c: C,
    #[clone] d: D,
    #[loancast = clone] e: E,
    #[loancast(crate)] f: F,
}
// --- expected
impl < 'lc , > loancast :: LoanCast < 'lc , N < >> for N < >
where {fn loan_cast (this : & 'lc Self) -> Self {* this}}
// === attributes on the type and on variants do not ask for cloning
#[loancast(clone)]
enum V { #[loancast(clone)] A(u8) }
// --- expected
impl < 'lc , > loancast :: LoanCast < 'lc , V < >> for V < >
where {fn loan_cast (this : & 'lc Self) -> Self {* this}}
// === attributes on type parameters are kept; `?Sized` stays on a parameter not listed
struct P<#[cfg(all())] T: ?Sized + Send, U: 'static + Fn(&str) -> bool> { t: Box<T>, u: U }
// --- expected
impl < 'lc , # [cfg (all ())] T : ? Sized + Send , U : 'static + Fn (& str) -> bool > loancast :: LoanCast < 'lc , P < T , U >> for P < T , U >
where T : Copy + 'static ,
U : Copy + 'static {fn loan_cast (this : & 'lc Self) -> Self {* this}}
// === a parameter declared with an empty bound list prints bare
struct Q<T:> { t: T }
// --- expected
impl < 'lc , T > loancast :: LoanCast < 'lc , Q < T >> for Q < T >
where T : Copy + 'static {fn loan_cast (this : & 'lc Self) -> Self {* this}}
// === names in may-borrow lists that are not type parameters give copy-through
#[loancast(may_borrow(Z, Y))]
#[loancast(may_borrow())]
struct M<T> { t: T }
// --- expected
impl < 'lc , T > loancast :: LoanCast < 'lc , M < T >> for M < T >
where T : Copy + 'static {fn loan_cast (this : & 'lc Self) -> Self {* this}}
// === may-borrow written on the type without a list is ignored
#[loancast(may_borrow)]
#[loancast(may_borrow(T), clone)]
#[loancast(may_borrow = T)]
#[loancast(other(T))]
struct I<T> { t: T }
// --- expected
impl < 'lc , T > loancast :: LoanCast < 'lc , I < T >> for I < T >
where T : Copy + 'static {fn loan_cast (this : & 'lc Self) -> Self {* this}}
// === a raw identifier as the name and as a parameter
struct r#match<r#type> { r#type: r#type }
// --- expected
impl < 'lc , r#type > loancast :: LoanCast < 'lc , r#match < r#type >> for r#match < r#type >
where r#type : Copy + 'static {fn loan_cast (this : & 'lc Self) -> Self {* this}}
