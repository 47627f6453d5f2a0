//! A small program that derives `LoanCast`.
use std::borrow::Cow;

use loancast::LoanCast;

/// A point that owns nothing: the derive copies it.
#[derive(Clone, Copy, Debug, PartialEq, LoanCast)]
pub struct Point<T> {
    pub x: T,
    pub y: T,
}

/// A view that borrows its text from whatever it is cast from.
#[derive(Debug, LoanCast)]
pub struct Label<'a> {
    pub text: Cow<'a, str>,
    #[loancast(clone)]
    pub tags: Vec<String>,
}

fn main() {
    let owned: Cow<'static, str> = Cow::Owned(String::from("borrowed, not copied"));
    let view: Cow<'_, str> = LoanCast::loan_cast(&owned);
    let same = match (&owned, &view) {
        (Cow::Owned(o), Cow::Borrowed(b)) => std::ptr::eq(o.as_str(), *b),
        _ => false,
    };
    println!("Cow::Owned -> Cow::Borrowed at the same address: {}", same);

    let label = Label { text: view, tags: vec![String::from("demo")] };
    let p = Point { x: 1, y: 2 };
    // A point owns nothing, so casting it copies it.
    let q: Point<i32> = LoanCast::loan_cast(&p);
    println!("{:?} {:?}, cast: {:?} (equal: {})", label, p, q, p == q);
}
