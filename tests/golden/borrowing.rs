// === one lifetime takes the borrowing implementation
struct Text<'a> { t: &'a str }
// --- expected

// === a listed parameter takes the borrowing implementation
#[loancast(may_borrow(T,))]
struct Boxed<T> { t: T }
// --- expected

// === a marked parameter takes the borrowing implementation
struct Boxed<#[loancast(may_borrow)] T: ?Sized> { t: Box<T> }
// --- expected

// === a raw-identifier may-borrow parameter derives like any other
#[loancast(may_borrow(r#type))]
struct Raw<r#type> { t: r#type }
// --- expected

