//! Items nested about as deep as rustc parses each form (a sum of 3,000 terms, 1,000
//! parentheses, 1,000 nested tuple types, 400 macro-made levels), and structs of 100 and 72
//! fields, derive, compile and borrow.
#![recursion_limit = "1024"]
// The parentheses are the point.
#![allow(unused_parens)]

use loancast::LoanCast;

/// `nest!(Option; T; x x x)` is `Option<Option<Option<T>>>`, one invisible group a level.
macro_rules! nest {
    ($w:ident; $t:ty; ) => { $t };
    ($w:ident; $t:ty; $x:tt $($rest:tt)*) => { nest!($w; $w<$t>; $($rest)*) };
}

/// `parenthesized!(T; x x)` is `((T))`, one invisible group a level around each parenthesis.
macro_rules! parenthesized {
    ($t:ty; ) => { $t };
    ($t:ty; $x:tt $($rest:tt)*) => { parenthesized!(($t); $($rest)*) };
}

macro_rules! with_type {
    ($name:ident, $t:ty) => {
        #[derive(LoanCast)]
        pub struct $name<'a> {
            pub a: $t,
        }
    };
}

include!(concat!(env!("OUT_DIR"), "/deep.rs"));

/// A path passed as `$tr:path` keeps its tokens when the derive hands them back.
pub trait Assoc {
    type X: ?Sized;
}
impl Assoc for u8 {
    type X = str;
}
macro_rules! qualified {
    ($tr:path) => {
        #[derive(LoanCast)]
        pub struct Qualified<'a, T: $tr + 'a> {
            pub a: &'a <T as $tr>::X,
        }
    };
}
qualified!(Assoc);

#[test]
fn deep_items_borrow() {
    let data = [7u8; 3001];
    let sum = Sum { a: &data };
    let s: Sum = LoanCast::loan_cast(&sum);
    assert!(std::ptr::eq(s.a, sum.a));

    let text = String::from("deep");
    let disc = Disc::B;
    assert_eq!(<Disc as LoanCast<Disc>>::loan_cast(&disc), Disc::B);
    assert_eq!(Disc::A as u8, 1);

    let q = Qualified::<u8> { a: &text };
    let r: Qualified<u8> = LoanCast::loan_cast(&q);
    assert!(std::ptr::eq(r.a, text.as_str()));

    let o = Options { a: None };
    let p: Options = LoanCast::loan_cast(&o);
    assert!(p.a.is_none());
}

#[test]
fn wide_structs_borrow_copy_and_clone() {
    let text = String::from("wide");
    let wide: Wide = include!(concat!(env!("OUT_DIR"), "/wide_value.rs"));
    let w: Wide = LoanCast::loan_cast(&wide);
    assert!(std::ptr::eq(w.s0, text.as_str()) && std::ptr::eq(w.s96, text.as_str()));
    assert_eq!(w.n97, 97);
    assert!(std::ptr::eq(w.o98.unwrap(), text.as_str()));
    assert_eq!(w.c99, "c99");

    let tuple: WideTuple = include!(concat!(env!("OUT_DIR"), "/wide_tuple_value.rs"));
    let t: WideTuple = LoanCast::loan_cast(&tuple);
    assert_eq!(t.69, 69);
    assert!(std::ptr::eq(t.70, text.as_str()));
    assert_eq!(t.71, "cloned");
}
