//! Hand-written impls in the exact shape `#[derive(LoanCast)]` emits compile
//! against the trait and borrow through it.
#![cfg(feature = "alloc")]
// The generator matches even on single-variant types.
#![allow(clippy::match_single_binding)]

use loancast::LoanCast;
use std::borrow::Cow;
use std::fmt::Debug;
use std::marker::PhantomData;

#[derive(Clone, Copy, Debug, PartialEq)]
struct Point<T, U> {
    x: T,
    y: U,
}

// Copy-through, for a type without lifetime.
impl<'lc, T: Debug, U> loancast::LoanCast<'lc, Point<T, U>> for Point<T, U>
where
    T: Copy + 'static,
    U: Copy + 'static,
{
    fn loan_cast(this: &'lc Self) -> Self {
        *this
    }
}

#[derive(Clone, Debug, PartialEq)]
struct Tag(String);

// Clone-through variant.
impl<'lc> loancast::LoanCast<'lc, Tag> for Tag {
    fn loan_cast(this: &'lc Self) -> Self {
        this.clone()
    }
}

struct Msg<'a, T, U: Clone> {
    s: &'a str,
    t: T,
    cow: Cow<'a, [U]>,
    u: U,
    refs: Vec<&'a U>,
    at: Point<i32, char>,
    n: u64,
    p: PhantomData<&'a T>,
}

// Borrowing: `'a` becomes `'lc` in the result and `'lc_inner` in the source;
// `T` may borrow, so the source has its own parameter for it.
impl<'lc, 'lc_inner, T, U: Clone, TLCParamC> loancast::LoanCast<'lc, Msg<'lc_inner, TLCParamC, U>>
    for Msg<'lc, T, U>
where
    &'lc str: loancast::LoanCast<'lc, &'lc_inner str>,
    T: loancast::LoanCast<'lc, TLCParamC>,
    Cow<'lc, [U]>: loancast::LoanCast<'lc, Cow<'lc_inner, [U]>>,
    U: loancast::LoanCast<'lc, U>,
    Vec<&'lc U>: loancast::LoanCast<'lc, Vec<&'lc_inner U>>,
    Point<i32, char>: loancast::LoanCast<'lc, Point<i32, char>>,
    PhantomData<&'lc T>: loancast::LoanCast<'lc, PhantomData<&'lc_inner TLCParamC>>,
    TLCParamC: loancast::LoanCast<'lc_inner, T>,
{
    fn loan_cast(this: &'lc Msg<'lc_inner, TLCParamC, U>) -> Self {
        match *this {
            Msg {
                s: ref __binding_0,
                t: ref __binding_1,
                cow: ref __binding_2,
                u: ref __binding_3,
                refs: ref __binding_4,
                at: ref __binding_5,
                n: ref __binding_6,
                p: ref __binding_7,
            } => Msg {
                s: <&'lc str as loancast::LoanCast<'lc, &'lc_inner str>>::loan_cast(__binding_0),
                t: <T as loancast::LoanCast<'lc, TLCParamC>>::loan_cast(__binding_1),
                cow: <Cow<'lc, [U]> as loancast::LoanCast<'lc, Cow<'lc_inner, [U]>>>::loan_cast(
                    __binding_2,
                ),
                u: <U as loancast::LoanCast<'lc, U>>::loan_cast(__binding_3),
                refs: <Vec<&'lc U> as loancast::LoanCast<'lc, Vec<&'lc_inner U>>>::loan_cast(
                    __binding_4,
                ),
                at: <Point<i32, char> as loancast::LoanCast<'lc, Point<i32, char>>>::loan_cast(
                    __binding_5,
                ),
                n: *__binding_6,
                p: <PhantomData<&'lc T> as loancast::LoanCast<
                    'lc,
                    PhantomData<&'lc_inner TLCParamC>,
                >>::loan_cast(__binding_7),
            },
        }
    }
}

enum Event<'a> {
    Named { name: &'a str, at: u32 },
    Raw(Cow<'a, [u8]>),
    Empty,
}

impl<'lc, 'lc_inner> loancast::LoanCast<'lc, Event<'lc_inner>> for Event<'lc>
where
    &'lc str: loancast::LoanCast<'lc, &'lc_inner str>,
    Cow<'lc, [u8]>: loancast::LoanCast<'lc, Cow<'lc_inner, [u8]>>,
{
    fn loan_cast(this: &'lc Event<'lc_inner>) -> Self {
        match *this {
            Event::Named {
                name: ref __binding_0,
                at: ref __binding_1,
            } => Event::Named {
                name: <&'lc str as loancast::LoanCast<'lc, &'lc_inner str>>::loan_cast(__binding_0),
                at: *__binding_1,
            },
            Event::Raw(ref __binding_0) => Event::Raw(<Cow<'lc, [u8]> as loancast::LoanCast<
                'lc,
                Cow<'lc_inner, [u8]>,
            >>::loan_cast(__binding_0)),
            Event::Empty => Event::Empty,
        }
    }
}

#[test]
fn generated_struct_shape_borrows_each_field() {
    let text = String::from("payload");
    let shared = [Tag("a".into()), Tag("b".into())];
    let src: Msg<&str, Tag> = Msg {
        s: "hello",
        t: &text,
        cow: Cow::Owned(shared.to_vec()),
        u: Tag("u".into()),
        refs: shared.iter().collect(),
        at: Point { x: -1, y: 'p' },
        n: 42,
        p: PhantomData,
    };

    let out: Msg<&str, Tag> = LoanCast::loan_cast(&src);
    assert!(std::ptr::eq(out.s, src.s));
    assert!(std::ptr::eq(out.t, src.t));
    match out.cow {
        Cow::Borrowed(b) => assert!(std::ptr::eq(b, &*src.cow)),
        Cow::Owned(_) => panic!("owned source Cow came out owned"),
    }
    assert_eq!(out.u, src.u);
    assert_eq!(out.refs.len(), 2);
    assert!(out
        .refs
        .iter()
        .zip(&shared)
        .all(|(o, s)| std::ptr::eq(*o, s)));
    assert_eq!((out.at, out.n), (src.at, src.n));
}

#[test]
fn generated_enum_shape_borrows_in_every_variant() {
    let name = String::from("name");
    let raw = vec![1u8, 2, 3];
    let cases = [
        Event::Named { name: &name, at: 7 },
        Event::Raw(Cow::Owned(raw.clone())),
        Event::Raw(Cow::Borrowed(&raw)),
        Event::Empty,
    ];
    for src in &cases {
        match (src, Event::loan_cast(src)) {
            (Event::Named { name: s, at: a }, Event::Named { name: o, at: b }) => {
                assert!(std::ptr::eq(*s, o));
                assert_eq!(*a, b);
            }
            (Event::Raw(s), Event::Raw(Cow::Borrowed(o))) => assert!(std::ptr::eq(&**s, o)),
            (Event::Empty, Event::Empty) => {}
            _ => panic!("variant changed or Cow came out owned"),
        }
    }
}
