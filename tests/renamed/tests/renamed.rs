//! The trait's crate is `lc` here, and `loancast` is a module of ours that has no `LoanCast`:
//! an impl naming `loancast::LoanCast` would not compile.

use std::borrow::Cow;

use lc::LoanCast;

#[allow(dead_code)]
mod loancast {}

mod reexport {
    pub use lc as inner;
}

#[derive(LoanCast)]
#[loancast(crate = "lc")]
struct Msg<'a, #[loancast(may_borrow)] T> {
    text: Cow<'a, str>,
    t: T,
}

#[derive(Clone, Copy, Debug, PartialEq, LoanCast)]
#[loancast(crate = "crate::reexport::inner")]
struct Point {
    x: u8,
}

// The path as a `literal` fragment, which reaches the derive in an invisible group.
macro_rules! with_crate {
    ($l:literal, $name:ident) => {
        #[derive(LoanCast)]
        #[loancast(crate = $l)]
        struct $name<'a> {
            text: Cow<'a, str>,
        }
    };
}
with_crate!("lc", Named);
with_crate!("crate::reexport::inner", Reexported);

#[test]
fn the_trait_is_named_through_the_crate_path() {
    let src = Msg {
        text: Cow::Owned(String::from("owned")),
        t: "t",
    };
    let view: Msg<'_, &str> = LoanCast::loan_cast(&src);
    assert!(matches!(&view.text, Cow::Borrowed(s) if std::ptr::eq(s.as_ptr(), src.text.as_ptr())));
    assert!(std::ptr::eq(view.t, src.t));
    assert_eq!(
        <Point as LoanCast<'_, Point>>::loan_cast(&Point { x: 3 }),
        Point { x: 3 }
    );
}

#[test]
fn a_crate_path_from_a_literal_fragment() {
    let src = Named {
        text: Cow::Owned(String::from("named")),
    };
    let view: Named<'_> = LoanCast::loan_cast(&src);
    assert!(matches!(&view.text, Cow::Borrowed(s) if std::ptr::eq(s.as_ptr(), src.text.as_ptr())));
    let src = Reexported {
        text: Cow::Borrowed("re"),
    };
    let view: Reexported<'_> = LoanCast::loan_cast(&src);
    assert!(matches!(view.text, Cow::Borrowed(s) if std::ptr::eq(s, &*src.text)));
}
