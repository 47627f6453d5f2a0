//! The copy-through implementation: types without lifetime and may-borrow parameters are
//! copied out of the reference, or cloned when a field is marked `#[loancast(clone)]`.

// The generated impl declares `r#type` again, outside any attribute on the struct.
#![allow(non_camel_case_types)]

use loancast::LoanCast;
use std::fmt::Debug;

#[derive(Clone, Copy, Debug, PartialEq, LoanCast)]
struct Named {
    a: u8,
    b: (i64, char),
}

#[derive(Clone, Copy, Debug, PartialEq, LoanCast)]
struct Tuple(u16, bool);

#[derive(Clone, Copy, Debug, PartialEq, LoanCast)]
struct Unit;

#[derive(Clone, Copy, Debug, PartialEq, LoanCast)]
enum Direction {
    Left,
    Right(u8),
    Up { by: f32 },
}

#[derive(Clone, Copy, Debug, PartialEq, LoanCast)]
enum Never {}

#[derive(Clone, Copy, Debug, PartialEq, LoanCast)]
struct Point<T: Debug> {
    x: T,
    y: T,
}

/// A default does not reach the impl, the parameter does.
#[derive(Clone, Copy, Debug, PartialEq, LoanCast)]
struct Grid<T, U = u8> {
    cells: [T; 3],
    tag: U,
}

/// Names in a may-borrow list that are not type parameters change nothing.
#[derive(Clone, Copy, Debug, PartialEq, LoanCast)]
#[loancast(may_borrow(Z))]
struct Listed<T>(T);

#[derive(Clone, Debug, PartialEq, LoanCast)]
struct Owned<T> {
    id: u32,
    #[loancast(clone)]
    name: String,
    extra: Vec<T>,
}

/// One marked field in one variant makes the whole enum cloned.
#[derive(Clone, Debug, PartialEq, LoanCast)]
enum Message {
    Ping,
    Text(#[loancast(clone)] String),
}

#[derive(Clone, Copy, Debug, PartialEq, LoanCast)]
struct r#struct<r#type> {
    r#fn: r#type,
}

fn cast<'a, T: LoanCast<'a, T>>(x: &'a T) -> T {
    LoanCast::loan_cast(x)
}

#[test]
fn copies_are_equal() {
    assert_eq!(
        cast(&Named { a: 1, b: (-2, 'c') }),
        Named { a: 1, b: (-2, 'c') }
    );
    assert_eq!(cast(&Tuple(7, true)), Tuple(7, true));
    assert_eq!(cast(&Unit), Unit);
    for d in [
        Direction::Left,
        Direction::Right(3),
        Direction::Up { by: 1.5 },
    ] {
        assert_eq!(cast(&d), d);
    }
    assert_eq!(
        cast(&Point { x: 1.0f64, y: -1.0 }),
        Point { x: 1.0, y: -1.0 }
    );
    assert_eq!(cast(&Point { x: 'a', y: 'b' }), Point { x: 'a', y: 'b' });
    let grid: Grid<i8> = Grid {
        cells: [1, 2, 3],
        tag: 9,
    };
    assert_eq!(cast(&grid), grid);
    assert_eq!(cast(&Listed(5u64)), Listed(5));
    assert_eq!(cast(&r#struct { r#fn: 4i32 }), r#struct { r#fn: 4 });
    let _: fn(&Never) -> Never = |n| LoanCast::loan_cast(n);
}

#[test]
fn a_marked_field_makes_a_clone() {
    let owned = Owned {
        id: 3,
        name: String::from("ada"),
        extra: vec![1u8, 2],
    };
    let copy: Owned<u8> = LoanCast::loan_cast(&owned);
    assert_eq!(copy, owned);
    // A clone, not a view of the source: its data lives elsewhere.
    assert!(!std::ptr::eq(copy.name.as_ptr(), owned.name.as_ptr()));
    assert!(!std::ptr::eq(copy.extra.as_ptr(), owned.extra.as_ptr()));

    for m in [Message::Ping, Message::Text(String::from("hi"))] {
        assert_eq!(cast(&m), m);
    }
    let plain = loancast_e2e::Plain {
        id: 1,
        settings: loancast_e2e::Settings { level: 2 },
    };
    assert_eq!(cast(&plain), plain);
}

/// Once a field is marked, parameters need only be `Clone`: `String` is not `Copy`.
#[test]
fn a_marked_field_relaxes_the_bounds_to_clone() {
    let owned = Owned {
        id: 1,
        name: String::new(),
        extra: vec![String::from("x")],
    };
    assert_eq!(cast(&owned), owned);
}
