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
    let owned = Label {
        text: Cow::Owned(String::from("borrowed, not copied")),
        tags: vec![String::from("demo")],
    };
    // The text of the view points into `owned`; the tags are cloned.
    let view: Label<'_> = LoanCast::loan_cast(&owned);
    let borrows = match (&view.text, &owned.text) {
        (Cow::Borrowed(b), Cow::Owned(o)) => std::ptr::eq(b.as_ptr(), o.as_ptr()),
        _ => false,
    };
    println!("{:?} -> {:?}", owned, view);
    println!("the view's text borrows from the owned label: {}", borrows);

    let p = Point { x: 1, y: 2 };
    // A point owns nothing, so casting it copies it.
    let q: Point<i32> = LoanCast::loan_cast(&p);
    println!("{:?}, cast: {:?} (equal: {})", p, q, p == q);
}
