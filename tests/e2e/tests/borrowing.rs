//! The borrowing implementation: the result is rebuilt field by field and borrows from the
//! source (the same addresses, `Cow::Borrowed`), it does not copy it.

use std::borrow::Cow;
use std::fmt::Display;
use std::marker::PhantomData;

use loancast::LoanCast;

fn same_str(a: &str, b: &str) -> bool {
    std::ptr::eq(a.as_ptr(), b.as_ptr()) && a.len() == b.len()
}

fn borrows_from(c: &Cow<'_, str>, source: &str) -> bool {
    matches!(c, Cow::Borrowed(b) if same_str(b, source))
}

#[derive(Debug, LoanCast)]
struct Text<'a> {
    s: &'a str,
    bytes: &'a [u8],
    cow: Cow<'a, str>,
    opt: Option<&'a str>,
    n: u32,
    fixed: &'static str,
}

#[derive(LoanCast)]
struct Many<'a>((&'a str, Cow<'a, [u8]>), [Option<&'a str>; 2], ());

#[derive(LoanCast)]
enum Shape<'a> {
    Blank,
    Pair(u32, &'a str),
    Label { text: Cow<'a, str> },
}

/// Nested derived types, directly and inside a Vec.
#[derive(LoanCast)]
struct Outer<'a> {
    head: Text<'a>,
    rest: Vec<Shape<'a>>,
    #[loancast(clone)]
    tags: Vec<String>,
}

/// A plain parameter: it is converted through its own impl, with a predicate.
#[derive(LoanCast)]
struct Keyed<'a, U> {
    key: &'a str,
    value: U,
    pair: (U, u8),
}

#[derive(LoanCast)]
struct Msg<'a, #[loancast(may_borrow)] T> {
    s: &'a str,
    t: T,
    n: u8,
}

/// May-borrow parameters and no lifetime, with a plain one between.
#[derive(LoanCast)]
#[loancast(may_borrow(A, B))]
enum Either<A, P, B> {
    Left(A, P),
    Right { b: B },
}

// Types that macro_rules! builds from fragments, which reach the derive in invisible groups.
macro_rules! view {
    ($name:ident<$l:lifetime>, $t:ty, $c:ty, $obj:ty, $n:expr) => {
        #[derive(LoanCast)]
        struct $name<$l> {
            plain: $c,
            by_ref: &$l $t,
            // Behind `&`, the object's bounds must stay together once rustc flattens the group.
            object: PhantomData<&$l $obj>,
            list: [&$l str; $n],
            cow: Cow<$l, $t>,
        }
    };
}
view!(Fragments<'v>, str, u16, dyn Display + Sync, 1 + 1);

macro_rules! generic_view {
    ($name:ident<$l:lifetime, $p:ident>, $t:ty) => {
        #[derive(LoanCast)]
        #[loancast(may_borrow($p))]
        struct $name<$l, $p> {
            first: $p,
            text: $t,
            both: (&$l str, $p),
        }
    };
}
generic_view!(GenericFragments<'g, T>, &'g str);

#[test]
fn fields_borrow_from_the_source() {
    let owned = String::from("owned");
    let bytes = vec![1u8, 2, 3];
    let src = Text {
        s: "text",
        bytes: &bytes,
        cow: Cow::Owned(owned),
        opt: Some("some"),
        n: 7,
        fixed: "fixed",
    };
    let view: Text<'_> = LoanCast::loan_cast(&src);
    assert!(same_str(view.s, src.s));
    assert!(std::ptr::eq(view.bytes, src.bytes));
    assert!(borrows_from(&view.cow, &src.cow));
    assert!(same_str(view.opt.unwrap(), src.opt.unwrap()));
    assert_eq!(view.n, 7);
    assert!(same_str(view.fixed, src.fixed));
}

#[test]
fn tuples_arrays_and_variants() {
    let data = vec![9u8, 8];
    let src = Many(("a", Cow::Owned(data)), [Some("b"), None], ());
    let view: Many<'_> = LoanCast::loan_cast(&src);
    assert!(same_str((view.0).0, (src.0).0));
    match (&(view.0).1, &(src.0).1) {
        (Cow::Borrowed(b), Cow::Owned(o)) => assert!(std::ptr::eq(b.as_ptr(), o.as_ptr())),
        _ => panic!("not borrowed"),
    }
    assert!(same_str(view.1[0].unwrap(), src.1[0].unwrap()));
    assert!(view.1[1].is_none());

    let label = String::from("label");
    for shape in [
        Shape::Blank,
        Shape::Pair(3, "pair"),
        Shape::Label {
            text: Cow::Owned(label),
        },
    ] {
        let cast: Shape<'_> = LoanCast::loan_cast(&shape);
        match (&cast, &shape) {
            (Shape::Blank, Shape::Blank) => {}
            (Shape::Pair(n, s), Shape::Pair(m, t)) => assert!(n == m && same_str(s, t)),
            (Shape::Label { text }, Shape::Label { text: source }) => {
                assert!(borrows_from(text, source))
            }
            _ => panic!("the variant changed"),
        }
    }
}

#[test]
fn nested_derived_types_and_clones() {
    let head = Text {
        s: "head",
        bytes: b"b",
        cow: Cow::Borrowed("c"),
        opt: None,
        n: 1,
        fixed: "",
    };
    let src = Outer {
        head,
        rest: vec![Shape::Pair(1, "one"), Shape::Blank],
        tags: vec![String::from("tag")],
    };
    let view: Outer<'_> = LoanCast::loan_cast(&src);
    assert!(same_str(view.head.s, src.head.s));
    assert!(borrows_from(&view.head.cow, &src.head.cow));
    match (&view.rest[0], &src.rest[0]) {
        (Shape::Pair(_, a), Shape::Pair(_, b)) => assert!(same_str(a, b)),
        _ => panic!("the variant changed"),
    }
    // The marked field is a clone, not a view.
    assert_eq!(view.tags, src.tags);
    assert!(!std::ptr::eq(view.tags[0].as_ptr(), src.tags[0].as_ptr()));
}

#[test]
fn plain_parameters_go_through_their_own_impl() {
    let src = Keyed {
        key: "k",
        value: 5u64,
        pair: (6u64, 1),
    };
    let view: Keyed<'_, u64> = LoanCast::loan_cast(&src);
    assert!(same_str(view.key, src.key));
    assert_eq!((view.value, view.pair), (5, (6, 1)));

    // A borrowing type as the plain parameter: the same on both sides.
    let word = String::from("word");
    let src: Keyed<'_, &str> = Keyed {
        key: "k",
        value: &word,
        pair: (&word, 2),
    };
    let view: Keyed<'_, &str> = LoanCast::loan_cast(&src);
    assert!(same_str(view.value, &word) && same_str(view.pair.0, &word));
}

#[test]
fn may_borrow_parameters_borrow_through() {
    // `&str` on both sides.
    let text = String::from("inner");
    let src: Msg<'_, &str> = Msg {
        s: "s",
        t: &text,
        n: 4,
    };
    let view: Msg<'_, &str> = LoanCast::loan_cast(&src);
    assert!(same_str(view.t, &text) && same_str(view.s, src.s));
    assert_eq!(view.n, 4);

    // `Cow` on both sides: an owned source gives a borrowed result.
    let src: Msg<'_, Cow<'_, str>> = Msg {
        s: "s",
        t: Cow::Owned(String::from("cow")),
        n: 0,
    };
    let view: Msg<'_, Cow<'_, str>> = LoanCast::loan_cast(&src);
    assert!(borrows_from(&view.t, &src.t));

    // A derived borrowing type on both sides.
    let inner = Shape::Label {
        text: Cow::Owned(String::from("nested")),
    };
    let src = Msg {
        s: "s",
        t: inner,
        n: 0,
    };
    let view: Msg<'_, Shape<'_>> = LoanCast::loan_cast(&src);
    match (&view.t, &src.t) {
        (Shape::Label { text }, Shape::Label { text: source }) => {
            assert!(borrows_from(text, source))
        }
        _ => panic!("the variant changed"),
    }

    let left: Either<&str, u8, &str> = Either::Left("left", 1);
    match LoanCast::loan_cast(&left) {
        Either::<&str, u8, &str>::Left(a, p) => assert!(same_str(a, "left") && p == 1),
        _ => panic!("the variant changed"),
    }
    let b = String::from("right");
    let right: Either<&str, u8, Cow<'_, str>> = Either::Right { b: Cow::Owned(b) };
    match (LoanCast::loan_cast(&right), &right) {
        (Either::<&str, u8, Cow<'_, str>>::Right { b }, Either::Right { b: source }) => {
            assert!(borrows_from(&b, source))
        }
        _ => panic!("the variant changed"),
    }
}

#[test]
fn types_built_from_fragments() {
    let owned = String::from("owned");
    let src = Fragments {
        plain: 3,
        by_ref: "ref",
        object: PhantomData,
        list: ["x", "y"],
        cow: Cow::Owned(owned),
    };
    let view: Fragments<'_> = LoanCast::loan_cast(&src);
    assert!(same_str(view.by_ref, src.by_ref));
    assert_eq!(view.plain, 3);
    assert!(same_str(view.list[1], src.list[1]));
    assert!(borrows_from(&view.cow, &src.cow));

    let word = String::from("word");
    let src: GenericFragments<'_, &str> = GenericFragments {
        first: &word,
        text: "text",
        both: ("both", &word),
    };
    let view: GenericFragments<'_, &str> = LoanCast::loan_cast(&src);
    assert!(
        same_str(view.first, &word)
            && same_str(view.text, src.text)
            && same_str(view.both.1, &word)
    );
}
