//! The standard collections convert element by element: the result is a new collection whose
//! keys, values and elements point into the source's (an owned `Cow` comes back borrowed).

use std::borrow::Cow;
use std::collections::hash_map::DefaultHasher;
use std::collections::{BTreeMap, BTreeSet, BinaryHeap, HashMap, HashSet, LinkedList, VecDeque};
use std::hash::BuildHasherDefault;

use loancast::LoanCast;

type Fixed = BuildHasherDefault<DefaultHasher>;

fn same_str(a: &str, b: &str) -> bool {
    std::ptr::eq(a.as_ptr(), b.as_ptr()) && a.len() == b.len()
}

fn borrows_from(c: &Cow<'_, str>, source: &str) -> bool {
    matches!(c, Cow::Borrowed(b) if same_str(b, source))
}

fn owned(s: &str) -> Cow<'static, str> {
    Cow::Owned(s.to_owned())
}

#[derive(LoanCast)]
struct Node<'a> {
    name: Cow<'a, str>,
}

#[derive(LoanCast)]
struct Index<'a> {
    by_name: HashMap<Cow<'a, str>, Cow<'a, str>>,
    sorted: std::collections::BTreeMap<u32, Node<'a>>,
    names: BTreeSet<Cow<'a, str>>,
    seen: HashSet<&'a str, Fixed>,
    queue: ::std::collections::VecDeque<&'a str>,
    list: LinkedList<Cow<'a, str>>,
    heap: BinaryHeap<&'a str>,
    boxed: Box<[Cow<'a, str>]>,
}

/// The hasher is a parameter of the type; the result keeps it.
#[derive(LoanCast)]
struct Table<'a, S> {
    map: HashMap<&'a str, Option<Cow<'a, str>>, S>,
}

/// The item inside a collection, and a may-borrow parameter as the elements.
#[derive(LoanCast)]
#[loancast(may_borrow(T))]
enum Tree<'a, T> {
    Leaf(T),
    Branch(BTreeMap<&'a str, Self>, VecDeque<T>),
}

#[test]
fn keys_values_and_elements_point_into_the_source() {
    let node = Node { name: owned("n") };
    let src = Index {
        by_name: [(owned("key"), owned("value"))].into_iter().collect(),
        sorted: [(1, node)].into_iter().collect(),
        names: [owned("b"), owned("a")].into_iter().collect(),
        seen: ["seen"].into_iter().collect(),
        queue: ["q0", "q1"].into_iter().collect(),
        list: [owned("l0"), owned("l1")].into_iter().collect(),
        heap: ["h0", "h2", "h1"].into_iter().collect(),
        boxed: vec![owned("x"), owned("y")].into_boxed_slice(),
    };
    let view: Index<'_> = LoanCast::loan_cast(&src);

    let (src_key, src_value) = src.by_name.iter().next().unwrap();
    let (key, value) = view.by_name.iter().next().unwrap();
    assert!(borrows_from(key, src_key) && borrows_from(value, src_value));
    assert!(borrows_from(&view.by_name["key"], src_value));

    assert!(borrows_from(&view.sorted[&1].name, &src.sorted[&1].name));
    // The same order, each element borrowed from its source.
    for (a, b) in view.names.iter().zip(&src.names) {
        assert!(borrows_from(a, b));
    }
    assert!(same_str(view.seen.iter().next().unwrap(), "seen"));
    for (a, b) in view.queue.iter().zip(&src.queue) {
        assert!(same_str(a, b));
    }
    for (a, b) in view.list.iter().zip(&src.list) {
        assert!(borrows_from(a, b));
    }
    let mut heap = view.heap;
    assert_eq!(heap.len(), 3);
    assert!(same_str(heap.pop().unwrap(), src.heap.peek().unwrap()));
    assert_eq!(heap.into_sorted_vec(), ["h0", "h1"]);
    assert_eq!(view.boxed.len(), 2);
    for (a, b) in view.boxed.iter().zip(src.boxed.iter()) {
        assert!(borrows_from(a, b));
    }
}

#[test]
fn a_map_keeps_its_hasher_type() {
    let src: Table<'_, Fixed> = Table {
        map: [("k", Some(owned("v"))), ("none", None)]
            .into_iter()
            .collect(),
    };
    let view: Table<'_, Fixed> = LoanCast::loan_cast(&src);
    assert_eq!(view.map.len(), 2);
    for (k, v) in &view.map {
        let (src_k, src_v) = src.map.get_key_value(k).unwrap();
        assert!(same_str(k, src_k));
        match (v, src_v) {
            (Some(v), Some(src_v)) => assert!(borrows_from(v, src_v)),
            (None, None) => {}
            _ => panic!("the value changed"),
        }
    }
}

#[test]
fn the_item_and_a_may_borrow_parameter_inside_collections() {
    let leaf: Tree<'_, Cow<'_, str>> = Tree::Leaf(owned("leaf"));
    let src = Tree::Branch(
        [("child", leaf)].into_iter().collect(),
        [owned("t")].into_iter().collect(),
    );
    let view: Tree<'_, Cow<'_, str>> = LoanCast::loan_cast(&src);
    match (&view, &src) {
        (Tree::Branch(children, ts), Tree::Branch(src_children, src_ts)) => {
            let (name, child) = children.iter().next().unwrap();
            let (src_name, src_child) = src_children.iter().next().unwrap();
            assert!(same_str(name, src_name));
            match (child, src_child) {
                (Tree::Leaf(a), Tree::Leaf(b)) => assert!(borrows_from(a, b)),
                _ => panic!("the variant changed"),
            }
            assert!(borrows_from(&ts[0], &src_ts[0]));
        }
        _ => panic!("the variant changed"),
    }
}
