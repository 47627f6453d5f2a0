//! The standard impls borrow, copy or build anew as documented.
#![cfg(feature = "std")]

use loancast::LoanCast;
use std::borrow::{Cow, ToOwned};
use std::ffi::{CStr, CString, OsStr, OsString};
use std::fmt::Debug;
use std::path::{Path, PathBuf};
use std::rc::Rc;
use std::sync::Arc;

fn addr<T: ?Sized>(p: *const T) -> *const u8 {
    p as *const u8
}

/// The address a `Cow` points at, or `None` if it owns its content.
fn borrowed_addr<B: ?Sized + ToOwned>(c: Cow<B>) -> Option<*const u8> {
    match c {
        Cow::Borrowed(b) => Some(addr(b)),
        Cow::Owned(_) => None,
    }
}

#[test]
fn reference_results_point_into_the_source() {
    let string = String::from("text");
    let vec = vec![1u32, 2, 3];
    let array = [7u16; 4];
    let boxed: Box<str> = "boxed".into();
    let rc: Rc<[u8]> = Rc::from(&b"rc"[..]);
    let arc: Arc<str> = Arc::from("arc");
    let path = PathBuf::from("/tmp/x");
    let os = OsString::from("os");
    let c = CString::new("c").unwrap();
    let cow: Cow<str> = Cow::Owned("cow".into());
    let plain = 5u64;
    let shared = &plain;
    let mut unique_target = 6u64;
    let unique_addr = addr(&unique_target);
    let unique = &mut unique_target;

    let cases: Vec<(&str, *const u8, *const u8)> = vec![
        (
            "&str from String",
            addr(<&str>::loan_cast(&string)),
            addr(string.as_ptr()),
        ),
        (
            "&str from str",
            addr(<&str>::loan_cast(string.as_str())),
            addr(string.as_ptr()),
        ),
        (
            "&[T] from Vec",
            addr(<&[u32]>::loan_cast(&vec)),
            addr(vec.as_ptr()),
        ),
        (
            "&[T] from [T]",
            addr(<&[u32]>::loan_cast(&vec[..])),
            addr(vec.as_ptr()),
        ),
        (
            "&[T] from [T; N]",
            addr(<&[u16]>::loan_cast(&array)),
            addr(&array),
        ),
        ("&T from T", addr(<&u64>::loan_cast(&plain)), addr(&plain)),
        ("&T from &T", addr(<&u64>::loan_cast(&shared)), addr(&plain)),
        (
            "&T from &mut T",
            addr(<&u64>::loan_cast(&unique)),
            unique_addr,
        ),
        (
            "&T from Box<T>",
            addr(<&str>::loan_cast(&boxed)),
            addr(&*boxed),
        ),
        ("&T from Rc<T>", addr(<&[u8]>::loan_cast(&rc)), addr(&*rc)),
        ("&T from Arc<T>", addr(<&str>::loan_cast(&arc)), addr(&*arc)),
        ("&T from Cow<T>", addr(<&str>::loan_cast(&cow)), addr(&*cow)),
        (
            "&Path from PathBuf",
            addr(<&Path>::loan_cast(&path)),
            addr(path.as_path()),
        ),
        (
            "&OsStr from OsString",
            addr(<&OsStr>::loan_cast(&os)),
            addr(os.as_os_str()),
        ),
        (
            "&CStr from CString",
            addr(<&CStr>::loan_cast(&c)),
            addr(c.as_ptr()),
        ),
    ];
    for (name, got, want) in cases {
        assert_eq!(got, want, "{}", name);
    }
}

#[test]
fn cow_results_are_borrowed_from_the_source() {
    let owned: Cow<str> = Cow::Owned("owned".into());
    let borrowed: Cow<str> = Cow::Borrowed("static");
    let string = String::from("s");
    let vec = vec![1u8, 2];
    let path = PathBuf::from("p");
    let os = OsString::from("o");
    let c = CString::new("c").unwrap();

    let cases: Vec<(&str, Option<*const u8>, *const u8)> = vec![
        (
            "Cow from owned Cow",
            borrowed_addr(Cow::<str>::loan_cast(&owned)),
            addr(&*owned),
        ),
        (
            "Cow from borrowed Cow",
            borrowed_addr(Cow::<str>::loan_cast(&borrowed)),
            addr("static"),
        ),
        (
            "Cow<str> from String",
            borrowed_addr(Cow::<str>::loan_cast(&string)),
            addr(string.as_ptr()),
        ),
        (
            "Cow<[T]> from Vec",
            borrowed_addr(Cow::<[u8]>::loan_cast(&vec)),
            addr(vec.as_ptr()),
        ),
        (
            "Cow<Path> from PathBuf",
            borrowed_addr(Cow::<Path>::loan_cast(&path)),
            addr(path.as_path()),
        ),
        (
            "Cow<OsStr> from OsString",
            borrowed_addr(Cow::<OsStr>::loan_cast(&os)),
            addr(os.as_os_str()),
        ),
        (
            "Cow<CStr> from CString",
            borrowed_addr(Cow::<CStr>::loan_cast(&c)),
            addr(c.as_ptr()),
        ),
    ];
    for (name, got, want) in cases {
        assert_eq!(got, Some(want), "{}", name);
    }
}

fn assert_copies<T: for<'a> LoanCast<'a, T> + PartialEq + Debug>(v: T) {
    assert_eq!(T::loan_cast(&v), v);
}

#[test]
fn copy_and_clone_impls_keep_the_value() {
    use std::num::{NonZeroI64, NonZeroU8, Wrapping};
    assert_copies(u128::MAX);
    assert_copies(-3i8);
    assert_copies(f64::MIN_POSITIVE);
    assert_copies('ß');
    assert_copies(true);
    assert_copies(());
    assert_copies(NonZeroU8::new(9).unwrap());
    assert_copies(NonZeroI64::new(-9).unwrap());
    assert_copies(Wrapping(250u8));
    assert_copies(std::time::Duration::new(5, 7));
    assert_copies(std::cmp::Ordering::Less);
    assert_copies("10.0.0.1:80".parse::<std::net::SocketAddr>().unwrap());

    let s = String::from("clone");
    let cloned = String::loan_cast(&s);
    assert_eq!(cloned, s);
    assert_ne!(cloned.as_ptr(), s.as_ptr(), "String from String clones");

    let rc = Rc::new(4);
    assert!(Rc::ptr_eq(&Rc::loan_cast(&rc), &rc), "Rc from Rc shares");
    let arc = Arc::new(4);
    assert!(
        Arc::ptr_eq(&Arc::loan_cast(&arc), &arc),
        "Arc from Arc shares"
    );
}

#[test]
fn containers_convert_each_element_in_order() {
    let strings = || ["a".to_string(), "b".to_string(), "c".to_string()];

    let array = strings();
    let out: [&str; 3] = LoanCast::loan_cast(&array);
    for (o, s) in out.iter().zip(&array) {
        assert_eq!(o.as_ptr(), s.as_ptr());
    }

    let vec = strings().to_vec();
    let out: Vec<&str> = LoanCast::loan_cast(&vec);
    assert_eq!(out.len(), vec.len());
    for (o, s) in out.iter().zip(&vec) {
        assert_eq!(o.as_ptr(), s.as_ptr());
    }

    let boxed = Box::new(String::from("b"));
    let out: Box<&str> = LoanCast::loan_cast(&boxed);
    assert_eq!(out.as_ptr(), boxed.as_ptr());

    let boxed_str: Box<str> = "unsized".into();
    let out: Box<&str> = LoanCast::loan_cast(&boxed_str);
    assert_eq!(out.as_ptr(), boxed_str.as_ptr());

    // Twelve elements of distinct types catch a misplaced index.
    let t = (
        1u8,
        String::from("1"),
        2u16,
        vec![2u8],
        3u32,
        Some(String::from("3")),
        4u64,
        'x',
        Box::new(5i8),
        [String::from("6")],
        -7i32,
        String::from("last"),
    );
    type Out<'a> = (
        u8,
        &'a str,
        u16,
        &'a [u8],
        u32,
        Option<&'a str>,
        u64,
        char,
        &'a i8,
        [&'a str; 1],
        i32,
        &'a str,
    );
    let out = Out::loan_cast(&t);
    assert_eq!(
        (out.0, out.2, out.4, out.6, out.7, *out.8, out.10),
        (1, 2, 3, 4, 'x', 5, -7)
    );
    let pairs = [
        (addr(out.1), addr(t.1.as_ptr())),
        (addr(out.3), addr(t.3.as_ptr())),
        (addr(out.5.unwrap()), addr(t.5.as_deref().unwrap())),
        (addr(out.8), addr(&*t.8)),
        (addr(out.9[0]), addr(t.9[0].as_ptr())),
        (addr(out.11), addr(t.11.as_ptr())),
    ];
    for (i, (got, want)) in pairs.iter().enumerate() {
        assert_eq!(got, want, "tuple pair {}", i);
    }
}

#[test]
fn collections_convert_each_element_and_key() {
    use std::collections::hash_map::DefaultHasher;
    use std::collections::{
        BTreeMap, BTreeSet, BinaryHeap, HashMap, HashSet, LinkedList, VecDeque,
    };
    use std::hash::BuildHasherDefault;

    fn strings<C: FromIterator<String>>() -> C {
        ["b", "c", "a"].iter().map(|s| s.to_string()).collect()
    }
    // Each element of the result points into the element of the source it is equal to.
    fn check<'a>(what: &str, out: impl IntoIterator<Item = &'a str>, src: &[&String]) {
        let out: Vec<&str> = out.into_iter().collect();
        assert_eq!(out.len(), src.len(), "{}", what);
        for o in out {
            let s = src.iter().find(|s| s.as_str() == o).expect(what);
            assert_eq!(o.as_ptr(), s.as_ptr(), "{}", what);
        }
    }

    let deque: VecDeque<String> = strings();
    let out: VecDeque<&str> = LoanCast::loan_cast(&deque);
    assert_eq!(out, ["b", "c", "a"]);
    check("VecDeque", out, &deque.iter().collect::<Vec<_>>());

    let list: LinkedList<String> = strings();
    let out: LinkedList<&str> = LoanCast::loan_cast(&list);
    assert!(out.iter().eq(["b", "c", "a"].iter()));
    check("LinkedList", out, &list.iter().collect::<Vec<_>>());

    let boxed: Box<[String]> = strings();
    let out: Box<[&str]> = LoanCast::loan_cast(&boxed);
    assert_eq!(&*out, ["b", "c", "a"]);
    check(
        "Box<[T]>",
        out.iter().copied(),
        &boxed.iter().collect::<Vec<_>>(),
    );

    let set: BTreeSet<String> = strings();
    let out: BTreeSet<&str> = LoanCast::loan_cast(&set);
    assert!(out.iter().eq(["a", "b", "c"].iter()));
    check("BTreeSet", out, &set.iter().collect::<Vec<_>>());

    let heap: BinaryHeap<String> = strings();
    let out: BinaryHeap<&str> = LoanCast::loan_cast(&heap);
    assert_eq!(out.peek(), Some(&"c"));
    check(
        "BinaryHeap",
        out.into_sorted_vec(),
        &heap.iter().collect::<Vec<_>>(),
    );

    type Fixed = BuildHasherDefault<DefaultHasher>;
    let set: HashSet<String, Fixed> = strings();
    let out: HashSet<&str, Fixed> = LoanCast::loan_cast(&set);
    check("HashSet", out, &set.iter().collect::<Vec<_>>());

    let map: BTreeMap<String, Vec<u8>> =
        [(String::from("k"), vec![1]), (String::from("j"), vec![])]
            .into_iter()
            .collect();
    let out: BTreeMap<&str, &[u8]> = LoanCast::loan_cast(&map);
    assert!(out.keys().eq(["j", "k"].iter()));
    check(
        "BTreeMap keys",
        out.keys().copied(),
        &map.keys().collect::<Vec<_>>(),
    );
    assert_eq!(addr(out["k"]), addr(map["k"].as_ptr()));

    let map: HashMap<String, Cow<'static, str>> =
        [(String::from("k"), Cow::Owned(String::from("v")))]
            .into_iter()
            .collect();
    let out: HashMap<&str, Cow<str>> = LoanCast::loan_cast(&map);
    check(
        "HashMap keys",
        out.keys().copied(),
        &map.keys().collect::<Vec<_>>(),
    );
    assert_eq!(
        borrowed_addr(out["k"].clone()),
        Some(addr(map["k"].as_ptr()))
    );
}

#[test]
fn option_and_result_convert_every_variant() {
    let some = Some(String::from("s"));
    let out: Option<&str> = LoanCast::loan_cast(&some);
    assert_eq!(out.map(str::as_ptr), some.as_deref().map(str::as_ptr));
    let none: Option<String> = None;
    assert_eq!(<Option<&str>>::loan_cast(&none), None);

    type Src = Result<String, Vec<u8>>;
    type Out<'a> = Result<&'a str, &'a [u8]>;
    let ok: Src = Ok("ok".into());
    let err: Src = Err(vec![1, 2]);
    match (Out::loan_cast(&ok), &ok) {
        (Ok(o), Ok(s)) => assert_eq!(o.as_ptr(), s.as_ptr()),
        other => panic!("Ok became {:?}", other.0),
    }
    match (Out::loan_cast(&err), &err) {
        (Err(o), Err(s)) => assert_eq!(o.as_ptr(), s.as_ptr()),
        other => panic!("Err became {:?}", other.0),
    }
}

// The loan is shorter than `'static`, and the results keep their `'static` lifetime: a field
// `&'static T` beside a type parameter converts to itself at every loan.
fn keep_static<'lc>(
    source: &'lc (&'static str, Vec<&'static [u8]>),
) -> (&'static str, Vec<&'static [u8]>) {
    LoanCast::loan_cast(source)
}

// The reborrow shortens to any lifetime between the loan and the source's reference.
fn shorten<'lc, 'r, 'b: 'r>(source: &'lc &'b str) -> &'r str
where
    'r: 'lc,
{
    LoanCast::loan_cast(source)
}

#[test]
fn static_references_convert_at_any_loan() {
    let local = ("static", vec![&b"bytes"[..]]);
    let (text, list) = keep_static(&local);
    assert!(std::ptr::eq(text, local.0));
    assert!(std::ptr::eq(list[0], local.1[0]));

    let owned = String::from("owned");
    let borrowed: &str = &owned;
    assert!(std::ptr::eq(shorten(&borrowed), borrowed));
}
