//! Tokens sent through the C++ core and back (`__loancast_echo!`) must compile and behave as if
//! they had been written here: texts, spacing, delimiters and spans all survive the trip.

use loancast_derive::__loancast_echo as echo;

pub fn answer() -> u32 {
    42
}

echo! {
    /// Raw identifiers, lifetimes, generics, a where clause, `->` and `::`.
    #[inline]
    pub fn r#match<'a, T>(r#type: &'a [T], _name: &'a str, at: usize) -> Option<&'a T>
    where
        T: Copy + ::core::fmt::Debug + 'static,
    {
        r#type.get(at)
    }
}

echo! {
    mod nested {
        pub enum Code { A = 1, B = 0x10, C = 0o7 + 0b11 }
        pub const SHIFTED: u32 = (1u32 << 6) >> 2;
        pub fn classify(n: i64) -> &'static str {
            match n {
                i64::MIN..=-1 => "negative",
                0 => "zero",
                _ if n >= 100 => "big",
                _ => "small",
            }
        }
    }
}

#[test]
fn items_compile_and_behave() {
    assert_eq!(r#match(&[5, 6, 7], "x", 1), Some(&6));
    assert_eq!(r#match::<u8>(&[], "", 0), None);
    assert_eq!(nested::Code::C as i32, 10);
    assert_eq!(nested::Code::A as i32 + nested::Code::B as i32, 17);
    assert_eq!(nested::SHIFTED, 16);
    let classes: Vec<&str> = [-5, 0, 7, 100]
        .iter()
        .map(|&n| nested::classify(n))
        .collect();
    assert_eq!(classes, ["negative", "zero", "small", "big"]);
}

#[test]
fn literals_keep_their_text() {
    let got = echo!((
        "a\n\"b\\",
        r#"raw "q""#,
        b"by\x01",
        br"r\b",
        'c',
        '\'',
        '\u{e9}',
        b'\\',
        1.5f64,
        2e3,
        0x1Fu16,
        "é"
    ));
    let want = (
        "a\n\"b\\",
        r#"raw "q""#,
        b"by\x01",
        br"r\b",
        'c',
        '\'',
        '\u{e9}',
        b'\\',
        1.5f64,
        2e3,
        0x1Fu16,
        "é",
    );
    assert_eq!(got, want);
    let typed: (u8, i64, f32) = echo!((200u8, -1_000i64, 1.0e-3f32));
    assert_eq!(typed, (200, -1000, 0.001));
    // Longer than what the shim gathers before it writes: the text is written on its own.
    let long = echo!(
        "0123456789abcdefghijklmnopqrstuvwxyz-0123456789abcdefghijklmnopqrstuvwxyz-0123456789abcdefghijklmnopqrstuvwxyz-0123456789abcdefghijklmnopqrstuvwxyz-0123456789abcdefghijklmnopqrstuvwxyz-0123456789abcdefghijklmnopqrstuvwxyz-0123456789abcdefghijklmnopqrstuvwxyz-0123456789abcdefghijklmnopqrstuvwxyz-0123456789abcdefghijklmnopqrstuvwxyz-"
    );
    assert_eq!(long, "0123456789abcdefghijklmnopqrstuvwxyz-".repeat(9));
}

#[test]
fn joint_punctuation_and_groups() {
    assert_eq!(echo!(1 + 2 * (3 << 2) - (64 >> 3)), 17);
    let f = echo!(|x: i32| -> i32 {
        match x {
            0..=9 => x * 2,
            _ if x != 10 && x >= 11 => ::core::primitive::i32::MAX,
            _ => {
                let mut y = x;
                y <<= 1;
                y -= 1;
                y
            }
        }
    });
    assert_eq!((f(4), f(10), f(11)), (8, 19, i32::MAX));
    assert_eq!(echo!([[1, 2], [3, 4]])[1][0], 3);
    assert_eq!(
        echo!({
            let v = vec![(1, 'a'), (2, 'b')];
            v.iter().map(|p| p.0).sum::<i32>()
        }),
        3
    );
    assert_eq!(echo!(()), ());
}

macro_rules! twice {
    ($e:expr) => {
        echo!($e * 2)
    };
}

// `$e` reaches the macro as a group without delimiters and comes back as one. rustc parses such
// a group built by a proc macro as if it were not there (only the untouched input group keeps
// `$e` one operand), so the answer is 1 + 2 * 2; parentheses or braces instead would give 6.
#[test]
fn invisible_groups_stay_invisible() {
    assert_eq!(twice!(1 + 2), 5);
}

macro_rules! plus_local {
    ($e:expr) => {{
        let x = 10;
        echo!(x + $e)
    }};
}

macro_rules! from_crate {
    () => {
        echo!($crate::answer())
    };
}

// Each token keeps its own span, so macro hygiene still tells the two `x` apart.
#[test]
fn spans_keep_hygiene_and_dollar_crate() {
    let x = 1;
    assert_eq!(plus_local!(x), 11);
    assert_eq!(from_crate!(), 42);
}
