// Items for `loancast-expand examples/items.rs`: each is expanded on its own.

/// Copied out of the reference: no lifetime, no may-borrow parameter.
#[derive(Clone, Copy, LoanCast)]
pub struct Point<T: core::fmt::Debug, U = u8> {
    pub x: T,
    pub y: U,
}

/// One field asks to be cloned, so the whole value is cloned.
#[derive(Clone, LoanCast)]
pub enum Shape {
    Circle { r: f64 },
    Named(#[loancast(clone)] String),
}

/// Borrows from its source.
#[derive(LoanCast)]
pub struct Text<'a> {
    pub text: &'a str,
    pub bytes: std::borrow::Cow<'a, [u8]>,
}
