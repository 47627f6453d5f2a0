//! Type shapes beyond plain fields: const parameters, bounds and where clauses, `'static` data,
//! trait objects, references to borrowing types, `Self` and recursion, foreign helper attributes,
//! raw identifiers and binder lifetimes. Each result must borrow from its source (the same
//! addresses, `Cow::Borrowed`), and the sources are locals, so that the loan is shorter than the
//! data it borrows.

use std::borrow::Cow;
use std::cell::Cell;
use std::fmt::{Debug, Display};
use std::marker::PhantomData;

use loancast::LoanCast;

fn same_str(a: &str, b: &str) -> bool {
    std::ptr::eq(a.as_ptr(), b.as_ptr()) && a.len() == b.len()
}

fn borrows_from(c: &Cow<'_, str>, source: &str) -> bool {
    matches!(c, Cow::Borrowed(b) if same_str(b, source))
}

/// The addresses alone: the metadata of a trait object (its vtable) is not unique.
fn same_addr<T: ?Sized, U: ?Sized>(a: &T, b: &U) -> bool {
    std::ptr::eq((a as *const T).cast::<u8>(), (b as *const U).cast::<u8>())
}

fn cast<'a, T: LoanCast<'a, T>>(x: &'a T) -> T {
    LoanCast::loan_cast(x)
}

// Const parameters.

#[derive(LoanCast)]
struct Grid<'a, const N: usize> {
    rows: [&'a str; N],
    bytes: [u8; N],
}

#[derive(Clone, Copy, Debug, PartialEq, LoanCast)]
struct Fixed<const N: usize> {
    b: [u8; N],
}

#[derive(Clone, Copy, Debug, PartialEq, LoanCast)]
struct Defaulted<const N: usize = 2> {
    b: [u8; N],
}

// Bounds and where clauses the fields rely on.

#[derive(LoanCast)]
struct Ref<'a, T: 'a> {
    t: &'a T,
}

#[derive(LoanCast)]
struct W<'a, T>
where
    T: Clone,
{
    t: &'a T,
    v: Vec<T>,
}

/// The source's parameter must meet the bounds too.
#[derive(LoanCast)]
struct M<'a, #[loancast(may_borrow)] T: Clone + Debug> {
    t: T,
    s: &'a str,
}

trait Named<'n> {
    fn name(&self) -> &'n str;
}

/// The bound names the item's lifetime through a trait, so it differs between the two sides.
#[derive(LoanCast)]
struct WithName<'a, U: Named<'a>> {
    u: U,
    s: &'a str,
}

#[derive(Clone, Copy, Debug, PartialEq, LoanCast)]
struct Tag(&'static str);

impl<'n> Named<'n> for Tag {
    fn name(&self) -> &'n str {
        self.0
    }
}

// `'static` data, which must stay `'static` whatever the loan.

#[derive(LoanCast)]
struct S<'a, U: 'static> {
    s: &'a str,
    statics: Vec<&'static U>,
}

#[derive(LoanCast)]
struct Key<'a, K> {
    key: K,
    s: &'a str,
}

static NUMBERS: [u32; 2] = [10, 20];
static KEY: &str = "key";

// Trait objects, whose default object lifetime is the reference's.

#[derive(LoanCast)]
struct Objects<'a> {
    debug: &'a dyn Debug,
    display: &'a (dyn Display + Sync),
    bounded: &'a (dyn Debug + 'a),
}

// References whose referent borrows too.

#[derive(LoanCast)]
struct Inner<'a> {
    s: &'a str,
}

#[derive(LoanCast)]
struct Nested<'a> {
    words: &'a [&'a str],
    inner: &'a Inner<'a>,
    maybe: Option<&'a Option<&'a str>>,
}

/// Derived types given arguments that borrow: their impls convert only between equal type
/// arguments, which the source reaches by covariance.
#[derive(LoanCast)]
struct Held<'a, #[loancast(may_borrow)] T, U> {
    t: T,
    u: U,
    s: &'a str,
}

#[derive(LoanCast)]
struct Holder<'a> {
    held: Held<'a, &'a str, &'a str>,
    list: Vec<Held<'a, &'a str, u32>>,
    shared: std::rc::Rc<&'a str>,
}

/// Invariant in `'a`, through the `Cell` behind `PhantomData`.
#[derive(LoanCast)]
struct Invariant<'a> {
    s: &'a str,
    cell: PhantomData<&'a Cell<&'a str>>,
}

// `Self` and recursion.

#[derive(LoanCast)]
struct List<'a> {
    head: &'a str,
    tail: Option<Box<Self>>,
}

#[derive(LoanCast)]
struct Tree<'a, U> {
    label: &'a str,
    value: U,
    kids: Vec<Tree<'a, U>>,
}

#[derive(LoanCast)]
enum Expr<'a> {
    Leaf(&'a str),
    Pair(Box<Self>, Box<Expr<'a>>),
}

// Another derive's helper attribute, which is not the impl's to carry, and raw identifiers.

#[derive(loancast_other_derive::Other, LoanCast)]
struct H<'a, #[other] U> {
    u: U,
    s: &'a str,
}

#[derive(LoanCast)]
struct R<'a, r#T> {
    t: T,
    s: &'a str,
}

#[derive(LoanCast)]
#[loancast(may_borrow(T))]
struct RB<r#T> {
    t: r#T,
}

/// Type parameters named as the trait's crate: the impl names the trait from the root
/// (`::loancast::LoanCast`), where no parameter can stand.
#[allow(non_camel_case_types)]
mod crate_named {
    use loancast::LoanCast;

    #[derive(LoanCast)]
    pub struct Borrowing<'a, loancast> {
        pub t: loancast,
        pub s: &'a str,
    }

    #[derive(Clone, Copy, LoanCast)]
    pub struct Copied<r#loancast>(pub r#loancast);
}

/// Doc attributes among the helper attributes: the shim leaves the item's leading docs out,
/// and the helper attributes between them still count (without `may_borrow` the impl would
/// copy `T`, which must then be `'static`).
#[derive(LoanCast)]
/// Between.
#[loancast(may_borrow(T))]
#[doc = "After."]
#[doc(alias = "documented")]
struct Documented<T> {
    /// A field's own docs stay where they are.
    t: T,
}

/// A may-borrow list counts under any path, `doc` too: only `#[doc = ...]` is left out.
#[allow(invalid_doc_attributes)]
#[derive(LoanCast)]
#[doc(may_borrow(T))]
struct DocListed<T>(T);

/// Long literals in a field's type, which the core gives back as the shim sent them, once in
/// each of the impl's copies of the type.
#[derive(LoanCast)]
struct LongLiterals<'a> {
    b: &'a [u8; "a literal long enough to come back as the one the derive was handed".len()],
    s: [&'a str;
        r#"and a raw one, "quoted", which is long enough to come back as well"#.len() - 63],
}

/// Lifetimes bound inside the fields' types (`for<'b>`), which are not the item's.
#[derive(LoanCast)]
struct B<'a> {
    f: for<'b> fn(&'b str) -> &'b str,
    p: PhantomData<for<'b> fn(&'b str)>,
    s: &'a str,
}

fn first_word(s: &str) -> &str {
    s.split(' ').next().unwrap_or(s)
}

#[test]
fn const_parameters() {
    let (a, b, c) = (String::from("a"), String::from("bb"), String::from("ccc"));
    let src = Grid {
        rows: [a.as_str(), &b, &c],
        bytes: [1, 2, 3],
    };
    let view: Grid<'_, 3> = LoanCast::loan_cast(&src);
    assert!(view.rows.iter().zip(&src.rows).all(|(v, s)| same_str(v, s)));
    assert_eq!(view.bytes, src.bytes);

    let fixed = Fixed { b: [4, 5, 6, 7] };
    assert_eq!(cast(&fixed), fixed);
    let two: Defaulted = Defaulted { b: [8, 9] };
    assert_eq!(cast(&two), two);
    let three: Defaulted<3> = Defaulted { b: [1, 0, 1] };
    assert_eq!(cast(&three), three);
}

#[test]
fn bounds_and_where_clauses() {
    let number = 3u32;
    let src = Ref { t: &number };
    let view: Ref<'_, u32> = LoanCast::loan_cast(&src);
    assert!(std::ptr::eq(view.t, &number));

    let text = String::from("text");
    let src = Ref { t: &text };
    let view: Ref<'_, String> = LoanCast::loan_cast(&src);
    assert!(std::ptr::eq(view.t, &text));

    let src = W {
        t: &text,
        v: vec![String::from("v")],
    };
    let view: W<'_, String> = LoanCast::loan_cast(&src);
    assert!(std::ptr::eq(view.t, &text));
    assert_eq!(view.v, src.v);

    let (inner, s) = (String::from("inner"), String::from("s"));
    let src: M<'_, &str> = M { t: &inner, s: &s };
    let view: M<'_, &str> = LoanCast::loan_cast(&src);
    assert!(same_str(view.t, &inner) && same_str(view.s, &s));

    let src = WithName {
        u: Tag("tag"),
        s: &s,
    };
    let view: WithName<'_, Tag> = LoanCast::loan_cast(&src);
    assert_eq!(view.u, src.u);
    assert!(same_str(view.s, &s));
    // The bound still holds at the loan's lifetime.
    assert!(same_str(Named::name(&view.u), src.u.0));
}

#[test]
fn static_data_stays_static() {
    let kept: Vec<&'static u32> = {
        let local = String::from("local");
        let src = S {
            s: &local,
            statics: vec![&NUMBERS[0], &NUMBERS[1]],
        };
        let view: S<'_, u32> = LoanCast::loan_cast(&src);
        assert!(same_str(view.s, &local));
        view.statics
    };
    assert_eq!(kept.len(), NUMBERS.len());
    assert!(kept.iter().zip(&NUMBERS).all(|(k, n)| std::ptr::eq(*k, n)));

    let kept: &'static str = {
        let local = String::from("local");
        let src: Key<'_, &'static str> = Key {
            key: KEY,
            s: &local,
        };
        let view: Key<'_, &'static str> = LoanCast::loan_cast(&src);
        assert!(same_str(view.s, &local));
        view.key
    };
    assert!(same_str(kept, KEY));
}

#[test]
fn trait_objects_are_reborrowed() {
    let number = 7u32;
    let (text, other) = (String::from("text"), String::from("other"));
    let src = Objects {
        debug: &number,
        display: &text,
        bounded: &other,
    };
    let view: Objects<'_> = LoanCast::loan_cast(&src);
    assert!(same_addr(view.debug, &number));
    assert!(same_addr(view.display, &text));
    assert!(same_addr(view.bounded, &other));
}

#[test]
fn referents_that_borrow() {
    let (one, two, three, four) = (
        String::from("one"),
        String::from("two"),
        String::from("three"),
        String::from("four"),
    );
    let words = vec![one.as_str(), &two];
    let inner = Inner { s: &three };
    let maybe = Some(four.as_str());
    let src = Nested {
        words: &words,
        inner: &inner,
        maybe: Some(&maybe),
    };
    let view: Nested<'_> = LoanCast::loan_cast(&src);
    assert!(std::ptr::eq(view.words, &words[..]));
    assert!(same_str(view.words[1], &two));
    assert!(std::ptr::eq(view.inner, &inner) && same_str(view.inner.s, &three));
    assert!(std::ptr::eq(view.maybe.unwrap(), &maybe));
    assert!(same_str(view.maybe.unwrap().unwrap(), &four));

    let held = Held {
        t: one.as_str(),
        u: two.as_str(),
        s: &three,
    };
    let src = Holder {
        held,
        list: vec![Held {
            t: &four,
            u: 4,
            s: &one,
        }],
        shared: std::rc::Rc::new(two.as_str()),
    };
    let view: Holder<'_> = LoanCast::loan_cast(&src);
    assert!(
        same_str(view.held.t, &one) && same_str(view.held.u, &two) && same_str(view.held.s, &three)
    );
    assert!(same_str(view.list[0].t, &four) && view.list[0].u == 4);
    assert!(std::rc::Rc::ptr_eq(&view.shared, &src.shared));

    let src = Invariant {
        s: &one,
        cell: PhantomData,
    };
    let view: Invariant<'_> = LoanCast::loan_cast(&src);
    assert!(same_str(view.s, &one));
}

fn list(words: &[String]) -> Option<Box<List<'_>>> {
    let (first, rest) = words.split_first()?;
    Some(Box::new(List {
        head: first,
        tail: list(rest),
    }))
}

fn heads<'x>(mut node: Option<&'x List<'_>>) -> Vec<&'x str> {
    let mut heads = Vec::new();
    while let Some(n) = node {
        heads.push(n.head);
        node = n.tail.as_deref();
    }
    heads
}

fn same_tree(a: &Tree<'_, u32>, b: &Tree<'_, u32>) -> bool {
    same_str(a.label, b.label)
        && a.value == b.value
        && a.kids.len() == b.kids.len()
        && a.kids.iter().zip(&b.kids).all(|(x, y)| same_tree(x, y))
}

fn leaf(s: &str) -> Box<Expr<'_>> {
    Box::new(Expr::Leaf(s))
}

fn same_expr(a: &Expr<'_>, b: &Expr<'_>) -> bool {
    match (a, b) {
        (Expr::Leaf(x), Expr::Leaf(y)) => same_str(x, y),
        (Expr::Pair(a1, a2), Expr::Pair(b1, b2)) => same_expr(a1, b1) && same_expr(a2, b2),
        _ => false,
    }
}

#[test]
fn recursive_types_borrow_at_every_node() {
    let words: Vec<String> = ["one", "two", "three"]
        .iter()
        .map(|w| w.to_string())
        .collect();
    for n in 1..=words.len() {
        let src = list(&words[..n]).unwrap();
        let view: List<'_> = LoanCast::loan_cast(&*src);
        let (got, want) = (heads(Some(&view)), heads(Some(&*src)));
        assert_eq!(got.len(), n);
        assert!(got.iter().zip(&want).all(|(g, w)| same_str(g, w)));
    }

    let twig = |label: &'static str, value| Tree {
        label,
        value,
        kids: Vec::new(),
    };
    let (root, kid) = (String::from("root"), String::from("kid"));
    let src = Tree {
        label: &root,
        value: 1,
        kids: vec![
            Tree {
                label: &kid,
                value: 2,
                kids: vec![twig("deep", 3)],
            },
            twig("twig", 4),
        ],
    };
    let view: Tree<'_, u32> = LoanCast::loan_cast(&src);
    assert!(same_tree(&view, &src));

    let (a, b, c) = (String::from("a"), String::from("b"), String::from("c"));
    for src in [
        Expr::Leaf(&a),
        Expr::Pair(leaf(&a), leaf(&b)),
        Expr::Pair(Box::new(Expr::Pair(leaf(&a), leaf(&b))), leaf(&c)),
        Expr::Pair(leaf(&c), Box::new(Expr::Pair(leaf(&b), leaf(&a)))),
    ] {
        let view: Expr<'_> = LoanCast::loan_cast(&src);
        assert!(same_expr(&view, &src));
    }
}

#[test]
fn attributes_and_raw_identifiers() {
    let s = String::from("s");
    let src = H { u: 5u8, s: &s };
    let view: H<'_, u8> = LoanCast::loan_cast(&src);
    assert!(view.u == 5 && same_str(view.s, &s));

    let src = R { t: 6u16, s: &s };
    let view: R<'_, u16> = LoanCast::loan_cast(&src);
    assert!(view.t == 6 && same_str(view.s, &s));

    let src: RB<&str> = RB { t: &s };
    let view: RB<&str> = LoanCast::loan_cast(&src);
    assert!(same_str(view.t, &s));

    let src: RB<Cow<'_, str>> = RB {
        t: Cow::Owned(String::from("owned")),
    };
    let view: RB<Cow<'_, str>> = LoanCast::loan_cast(&src);
    assert!(borrows_from(&view.t, &src.t));

    let src = crate_named::Borrowing { t: 7u8, s: &s };
    let view: crate_named::Borrowing<'_, u8> = LoanCast::loan_cast(&src);
    assert!(view.t == 7 && same_str(view.s, &s));
    let view: crate_named::Copied<u8> = LoanCast::loan_cast(&crate_named::Copied(8u8));
    assert_eq!(view.0, 8);

    let src = Documented { t: s.as_str() };
    let view: Documented<&str> = LoanCast::loan_cast(&src);
    assert!(same_str(view.t, &s));
    let src = DocListed(s.as_str());
    let view: DocListed<&str> = LoanCast::loan_cast(&src);
    assert!(same_str(view.0, &s));
}

#[test]
fn long_literals_in_types() {
    let bytes = [7u8; 67];
    let text = String::from("x");
    let src = LongLiterals {
        b: &bytes,
        s: [&text, &text, &text],
    };
    let view: LongLiterals<'_> = LoanCast::loan_cast(&src);
    assert!(std::ptr::eq(view.b, src.b) && view.s.iter().all(|s| same_str(s, &text)));
}

#[test]
fn binder_lifetimes_stay_with_their_types() {
    let s = String::from("s");
    let src = B {
        f: first_word,
        p: PhantomData,
        s: &s,
    };
    let view: B<'_> = LoanCast::loan_cast(&src);
    assert!(same_str(view.s, &s));
    let text = String::from("two words");
    assert!(same_str((view.f)(&text), (src.f)(&text)));
}
