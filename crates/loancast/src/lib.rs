#![doc = include_str!("../README.md")]
//!
//! # The trait and its impls
//!
//! [`LoanCast`] is a conversion from a shared reference to a source: `LoanCast<'lc, C>` for
//! `T` builds a `T` out of a `&'lc C`, borrowing from it. The derive writes it field by field
//! out of the impls for standard types below; they can also be used on their own.
//!
//! Conversions compose: `Option<&str>` comes from `Option<String>` because
//! `&str` comes from `String`, and a tuple converts element by element.
//!
//! ```
//! # #[cfg(feature = "alloc")] fn main() {
//! use loancast::LoanCast;
//! use std::borrow::Cow;
//!
//! let src: (Option<String>, Cow<'static, str>, [Vec<u8>; 2]) =
//!     (Some("x".into()), Cow::Owned("y".into()), [vec![1], vec![2, 3]]);
//! let (name, label, parts): (Option<&str>, Cow<str>, [&[u8]; 2]) = LoanCast::loan_cast(&src);
//!
//! assert!(core::ptr::eq(name.unwrap().as_ptr(), src.0.as_ref().unwrap().as_ptr()));
//! // An owned Cow in the source still comes out borrowed.
//! assert!(matches!(label, Cow::Borrowed(s) if core::ptr::eq(s.as_ptr(), src.1.as_ptr())));
//! assert!(core::ptr::eq(parts[1].as_ptr(), src.2[1].as_ptr()));
//! # }
//! # #[cfg(not(feature = "alloc"))] fn main() {}
//! ```
//!
//! # Impls for standard types
//!
//! "Borrows" means the result points into the source; "copies" means the
//! result is a bitwise copy (for `Copy` types, where that is all there is);
//! "builds anew" means a new container is made whose elements are converted
//! (and so borrow, if their impl does).
//!
//! | Result type | Source type | Kind | Feature |
//! | --- | --- | --- | --- |
//! | integers, floats, `bool`, `char`, `()`, `NonZero*`, `Wrapping<T>`, `Duration`, `Ordering`, `Infallible` | the same | copies | |
//! | `Instant`, `SystemTime`, `IpAddr`, `Ipv4Addr`, `Ipv6Addr`, `SocketAddr`, `SocketAddrV4`, `SocketAddrV6` | the same | copies | `std` |
//! | `PhantomData<T>` | `PhantomData<C>`, any `C` | builds anew (zero-sized) | |
//! | `&'lc T` | `T` (any `T: ?Sized`, e.g. `str`, `[T]`) | borrows | |
//! | `&'r T`, any `'r` between the loan and the source's lifetime (`&'static T` included) | `&T` | borrows (reborrow) | |
//! | `&'lc T` | `&mut T` | borrows (reborrow) | |
//! | `&'lc [T]` | `[T; N]` | borrows | |
//! | `&'lc B` | `Cow<B>` | borrows | `alloc` |
//! | `Cow<'lc, B>` | `Cow<B>` | borrows (always `Cow::Borrowed`) | `alloc` |
//! | `Option<T>` | `Option<C>` | as `T` from `C` | |
//! | `Result<T, E>` | `Result<C, D>` | as `T` from `C`, `E` from `D` | |
//! | `(T1, ..., Tn)`, n ≤ 12 | `(C1, ..., Cn)` | as each `Ti` from `Ci` | |
//! | `[T; N]` | `[C; N]` | as `T` from `C` | |
//! | `&'lc str`, `Cow<'lc, str>` | `String` | borrows | `alloc` |
//! | `&'lc [T]`, `Cow<'lc, [T]>` | `Vec<T>` | borrows | `alloc` |
//! | `&'lc T` | `Box<T>`, `Rc<T>`, `Arc<T>` | borrows | `alloc` |
//! | `&'lc Path`, `Cow<'lc, Path>` | `PathBuf` | borrows | `std` |
//! | `&'lc OsStr`, `Cow<'lc, OsStr>` | `OsString` | borrows | `std` |
//! | `&'lc CStr`, `Cow<'lc, CStr>` | `CString` | borrows | `std` |
//! | `Vec<T>` | `Vec<C>` | builds anew; elements as `T` from `C` | `alloc` |
//! | `Box<T>` | `Box<C>` | builds anew; content as `T` from `C` | `alloc` |
//! | `Box<[T]>`, `VecDeque<T>`, `LinkedList<T>` | `Box<[C]>`, `VecDeque<C>`, `LinkedList<C>` | builds anew; elements as `T` from `C`, in the same order | `alloc` |
//! | `BTreeSet<T>`, `BinaryHeap<T>`, with `T: Ord` | `BTreeSet<C>`, `BinaryHeap<C>` | builds anew; elements as `T` from `C`, ordered as `T` is | `alloc` |
//! | `BTreeMap<K, V>`, with `K: Ord` | `BTreeMap<KC, VC>` | builds anew; keys as `K` from `KC`, values as `V` from `VC` | `alloc` |
//! | `HashMap<K, V, S>`, with `K: Eq + Hash`, `S: BuildHasher + Default` | `HashMap<KC, VC, S>` | builds anew; keys as `K` from `KC`, values as `V` from `VC`; the same hasher type | `std` |
//! | `HashSet<T, S>`, with `T: Eq + Hash`, `S: BuildHasher + Default` | `HashSet<C, S>` | builds anew; elements as `T` from `C`; the same hasher type | `std` |
//! | `String` | `String` | builds anew (clone) | `alloc` |
//! | `Rc<T>`, `Arc<T>` | the same | shares (new handle to the same value) | `alloc` |
//!
//! The collections convert as `Vec` does: a new collection of converted
//! elements, so a map of `String` keys gives a map of `&str` keys that point
//! into the source's, and a `Cow::Owned` value comes back `Cow::Borrowed`. A
//! hash map or set keeps its hasher type: the result's `S` is the source's,
//! and its hasher is a new `S::default()`, as a collected map's is (so `S` must
//! be `BuildHasher + Default`; a map with a hasher that has no `Default` can be
//! cloned instead, with `#[loancast(clone)]`).
//!
//! ```
//! # #[cfg(feature = "std")] fn main() {
//! use loancast::LoanCast;
//! use std::borrow::Cow;
//! use std::collections::{BTreeSet, HashMap};
//!
//! let mut src: HashMap<String, Cow<'static, str>> = HashMap::new();
//! src.insert("key".into(), Cow::Owned("value".into()));
//! let view: HashMap<&str, Cow<str>> = LoanCast::loan_cast(&src);
//!
//! let (key, value) = src.iter().next().unwrap();
//! let (view_key, view_value) = view.iter().next().unwrap();
//! assert!(core::ptr::eq(view_key.as_ptr(), key.as_ptr()));
//! assert!(matches!(view_value, Cow::Borrowed(v) if core::ptr::eq(v.as_ptr(), value.as_ptr())));
//!
//! let set: BTreeSet<Vec<u8>> = [vec![2], vec![1]].into_iter().collect();
//! let view: BTreeSet<&[u8]> = LoanCast::loan_cast(&set);
//! assert!(view.iter().zip(&set).all(|(v, s)| core::ptr::eq(*v, &s[..])));
//! # }
//! # #[cfg(not(feature = "std"))] fn main() {}
//! ```
//!
//! # Features
//!
//! - `std` (default): impls for std-only types (among them `HashMap` and
//!   `HashSet`); implies `alloc`.
//! - `alloc`: impls for `String`, `Vec`, `Box`, `Cow`, `Rc`, `Arc` and the
//!   collections of `alloc::collections`.
//! - `derive` (default): re-exports `#[derive(LoanCast)]`.
//!
//! Without any feature the crate is `no_std` and needs only `core`.
#![no_std]
#![warn(missing_docs)]

#[cfg(feature = "alloc")]
extern crate alloc;
#[cfg(feature = "std")]
extern crate std;

mod core_impls;

#[cfg(feature = "alloc")]
mod alloc_impls;

#[cfg(feature = "std")]
mod std_impls;

/// Builds `Self` as a value that borrows from a source of type `C`.
///
/// `'lc` is the lifetime of the loan: the source is borrowed for `'lc`, and
/// every reference in the result lives at most that long. `Self: 'lc` (the
/// supertrait) says the result can live for the whole loan; it also lets a
/// bound `T: LoanCast<'lc, C>` imply `T: 'lc`, which generated impls for
/// generic structs rely on.
///
/// The source is generic rather than an associated type because one result
/// type has several sensible sources (`&str` from `String`, from `str`, from
/// `&str`, from `Box<str>`, ...), and one source has several results
/// (`String` gives `&str`, `Cow<str>` or a `String` clone).
///
/// An impl for a generic borrowing struct has this shape (the one
/// `#[derive(LoanCast)]` writes): the result's lifetime parameter becomes
/// `'lc`, the source's becomes a second lifetime, and each field is converted
/// through its own impl.
///
/// ```
/// use loancast::LoanCast;
/// use core::marker::PhantomData;
///
/// struct Msg<'a, T> {
///     s: &'a str,
///     t: T,
///     p: PhantomData<&'a T>,
/// }
///
/// impl<'lc, 'lc_inner, T, TC> LoanCast<'lc, Msg<'lc_inner, TC>> for Msg<'lc, T>
/// where
///     &'lc str: LoanCast<'lc, &'lc_inner str>,
///     T: LoanCast<'lc, TC>,
///     PhantomData<&'lc T>: LoanCast<'lc, PhantomData<&'lc_inner TC>>,
/// {
///     fn loan_cast(this: &'lc Msg<'lc_inner, TC>) -> Self {
///         match *this {
///             Msg { s: ref s, t: ref t, p: ref p } => Msg {
///                 s: <&'lc str as LoanCast<'lc, &'lc_inner str>>::loan_cast(s),
///                 t: <T as LoanCast<'lc, TC>>::loan_cast(t),
///                 p: <PhantomData<&'lc T> as LoanCast<'lc, PhantomData<&'lc_inner TC>>>::loan_cast(p),
///             },
///         }
///     }
/// }
///
/// let text = *b"hello";
/// let src = Msg { s: "hi", t: text, p: PhantomData };
/// let out: Msg<&[u8]> = LoanCast::loan_cast(&src);
/// assert!(core::ptr::eq(out.s, src.s));
/// assert!(core::ptr::eq(out.t, &src.t[..]));
/// ```
pub trait LoanCast<'lc, C: ?Sized>: 'lc {
    /// Builds the value from `this`, borrowing from it where `Self` holds
    /// references.
    fn loan_cast(this: &'lc C) -> Self;
}

/// Derives [`LoanCast`](trait@LoanCast) for a struct or enum, converting
/// field by field.
#[cfg(feature = "derive")]
pub use loancast_derive::LoanCast;
