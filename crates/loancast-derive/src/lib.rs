//! Provides the derive for the `LoanCast` trait of the `loancast` library.
//!
//! Use it through `loancast` (its `derive` feature, on by default) rather than directly:
//! `#[derive(loancast::LoanCast)]`. The derive itself is written in C++ and linked into this
//! crate; the macro here only hands it the input tokens, every span numbered, and turns its
//! answer back into tokens that keep the spans of the user's code, so errors point there.
#![cfg_attr(loancast_nightly, feature(proc_macro_span))]

extern crate proc_macro;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::fmt::Write;

/// Implements `LoanCast` for the annotated type: from the type to itself for a type without a
/// lifetime parameter, and from the type at one lifetime to the type at another for a type with
/// a lifetime parameter.
///
/// ```
/// use std::borrow::Cow;
/// use loancast::LoanCast;
///
/// #[derive(LoanCast)]
/// struct Label<'a> {
///     text: Cow<'a, str>,
///     bytes: &'a [u8],
///     #[loancast(clone)] // neither Copy nor borrowed: cloned
///     tags: Vec<String>,
/// }
///
/// let owned = Label { text: Cow::Owned("text".into()), bytes: b"raw", tags: vec![] };
/// let view: Label<'_> = LoanCast::loan_cast(&owned);
/// // The view borrows the text from `owned`, and reborrows its bytes.
/// assert!(matches!(&view.text, Cow::Borrowed(s) if std::ptr::eq(s.as_ptr(), owned.text.as_ptr())));
/// assert!(std::ptr::eq(view.bytes, owned.bytes));
/// ```
///
/// Helper attributes:
///
/// * `#[loancast(clone)]` on a field whose type implements neither `Copy` nor `LoanCast` makes
///   that field be cloned.
/// * `#[loancast(may_borrow(T, U, V))]` on the type names the type parameters that may
///   themselves hold borrows. By default every type parameter is assumed to hold no borrow and
///   to be copied or cloned.
/// * `#[loancast(may_borrow)]` can be put on a type parameter itself, wherever the compiler
///   passes helper attributes on generic parameters through to the derive.
/// * `#[loancast(crate = "path")]` on the type makes the impl name `path::LoanCast` instead of
///   `loancast::LoanCast`, for a renamed dependency or a re-export.
///
/// See the documentation of the `loancast` crate for what each kind of field becomes, and its
/// section "When it does not compile" for what each error of a derived impl means and how to
/// fix it. rustc reports a field that must be `Copy` or `Clone` and is not at the field's type,
/// and a type without a lifetime that must be at the type's name.
#[proc_macro_derive(LoanCast, attributes(loancast))]
pub fn lc_derive(input: TokenStream) -> TokenStream {
    call(KIND_DERIVE, input)
}

/// Sends its input through the core and back (the core's echo request), for testing the road.
#[doc(hidden)]
#[proc_macro]
pub fn __loancast_echo(input: TokenStream) -> TokenStream {
    call(KIND_ECHO, input)
}

// The C ABI of core/include/loancast/capi/capi.h; its comment documents the wire format used here.
#[repr(C)]
#[derive(Clone, Copy)]
struct Buffer {
    data: *mut u8,
    len: usize,
}

extern "C" {
    fn loancast_call(request: *const u8, len: usize) -> Buffer;
    fn loancast_free(buffer: Buffer);
}

const VERSION: u8 = 3;
const KIND_DERIVE: u8 = 0;
const KIND_ECHO: u8 = 1;
const GROUP: u8 = 0;
const IDENT: u8 = 1;
const PUNCT_ALONE: u8 = 2;
const PUNCT_JOINT: u8 = 3;
const LITERAL: u8 = 4;
// In an answer: the request's literal of that span, given back as it was sent.
const SHARED: u8 = 5;
// The literals the core may give back so: kept by their span number while the call runs.
const SHARED_LITERAL_BYTES: usize = 64;
// In an answer: the tree's spans are all the call site, and it has no span fields.
const CALL_SITE: u8 = 0x80;
const END: u8 = 0xFF;
// As the core's `token::is_punct_char`. The byte tests below are written out: this crate runs
// unoptimised in every dev build, where each call into `str` or iterator code costs many times
// the comparison it makes.
#[inline(always)]
fn is_punct_char(c: u8) -> bool {
    matches!(
        c,
        b'=' | b'<'
            | b'>'
            | b'!'
            | b'~'
            | b'+'
            | b'-'
            | b'*'
            | b'/'
            | b'%'
            | b'^'
            | b'&'
            | b'|'
            | b'@'
            | b'.'
            | b','
            | b';'
            | b':'
            | b'#'
            | b'$'
            | b'?'
            | b'\''
    )
}

#[inline(always)]
fn starts_with_byte(text: &str, b: u8) -> bool {
    !text.is_empty() && text.as_bytes()[0] == b
}

// Frees the core's answer however decoding ends, panics included.
struct Answer(Buffer);

impl Drop for Answer {
    fn drop(&mut self) {
        unsafe { loancast_free(self.0) }
    }
}

fn call(kind: u8, input: TokenStream) -> TokenStream {
    let mut req = Request {
        bytes: Vec::new(),
        pending: [0; PENDING],
        n: 0,
        spans: Vec::new(),
        dollar: Kept(Vec::new()),
        literals: Kept(Vec::new()),
    };
    req.room();
    req.u8(VERSION);
    req.u8(kind);
    req.u32(0);
    req.stream(input, kind == KIND_DERIVE);
    req.flush();
    let count = req.spans.len() as u32;
    req.bytes[2..6].copy_from_slice(&count.to_le_bytes());
    let answer = Answer(unsafe { loancast_call(req.bytes.as_ptr(), req.bytes.len()) });
    // The request's bytes are done with; the answer's trees may take as much again.
    req.bytes = Vec::new();
    if answer.0.data.is_null() {
        panic!("loancast: out of memory");
    }
    let bytes = unsafe { std::slice::from_raw_parts(answer.0.data, answer.0.len) };
    decode(Reader::new(bytes), &req.spans, &req.dollar, &req.literals)
}

// The request's bytes gather in a small array before they go into the vector: this code runs
// unoptimised, where writing by index costs no call and every push is one.
const PENDING: usize = 256;
// The most bytes one tree writes before its text: a group's tag, delimiter and three spans.
const MOST: usize = 14;

struct Request {
    bytes: Vec<u8>,
    pending: [u8; PENDING],
    n: usize,
    // Span number k of the request is spans[k].
    spans: Vec<Span>,
    // Older rustc cannot make `$crate` with `Ident::new`: such idents are kept by span number.
    dollar: Kept<Ident>,
    // Long literals, kept by span number: the answer may refer to them instead of sending them
    // back, so that a long literal a type repeats crosses the bridge and rustc's lexer once.
    literals: Kept<Literal>,
}

// Trees kept by their span number, in the order they were numbered, so a lookup is a binary
// search: a hash map would add a fifth to what this crate compiles, for a few lookups a call.
struct Kept<T>(Vec<(u32, T)>);

impl<T: Clone> Kept<T> {
    // `n` must be above every number kept so far, as span numbers are.
    fn push(&mut self, n: u32, tree: T) {
        self.0.push((n, tree));
    }
    // The tree kept under the input span number `n`, which the answer says there is.
    fn copy(&self, n: Option<u32>, what: &str) -> T {
        if let Some(n) = n {
            if let Ok(i) = self.0.binary_search_by_key(&n, |&(k, _)| k) {
                return self.0[i].1.clone();
            }
        }
        malformed(what)
    }
}

impl Request {
    fn flush(&mut self) {
        self.bytes.extend_from_slice(&self.pending[..self.n]);
        self.n = 0;
    }

    // Room for a tree's bytes before its text, taken before each tree.
    #[inline(always)]
    fn room(&mut self) {
        if self.n > PENDING - MOST {
            self.flush();
        }
    }

    #[inline(always)]
    fn u8(&mut self, b: u8) {
        self.pending[self.n] = b;
        self.n += 1;
    }

    #[inline(always)]
    fn u32(&mut self, v: u32) {
        let n = self.n;
        self.pending[n] = v as u8;
        self.pending[n + 1] = (v >> 8) as u8;
        self.pending[n + 2] = (v >> 16) as u8;
        self.pending[n + 3] = (v >> 24) as u8;
        self.n = n + 4;
    }

    #[inline(always)]
    fn span(&mut self, span: Span) -> u32 {
        if self.spans.len() >= u32::MAX as usize {
            panic!("loancast: input too large");
        }
        let n = self.spans.len() as u32;
        self.spans.push(span);
        self.u32(n);
        n
    }

    // A text's length and bytes: copied by index when they fit, which most names do.
    #[inline(always)]
    fn string(&mut self, s: &str) {
        let b = s.as_bytes();
        let len = b.len();
        self.u32(len as u32);
        if len > PENDING - self.n {
            self.flush();
            self.bytes.extend_from_slice(b);
            return;
        }
        let mut i = 0;
        while i < len {
            self.pending[self.n + i] = b[i];
            i += 1;
        }
        self.n += len;
    }

    // Walks with a stack of its own, not recursion, however deep the input nests.
    //
    // With `skip_docs`, the `#[doc = ...]` attributes in front of the item are left out: the
    // derive never reads nor writes them, and a type documented at length would otherwise
    // cost the core its tokens and their parse, about 1 KB a line. They are only taken out of
    // the item's leading attributes, where they cannot be part of a type the impl writes.
    fn stream(&mut self, input: TokenStream, skip_docs: bool) {
        let mut open = vec![input.into_iter()];
        // Each ident's and literal's text, written into one buffer instead of a new string each.
        let mut text = String::new();
        // While the item's leading attributes are read: the `#` of one, not written yet.
        let mut leading = skip_docs;
        let mut pound: Option<Punct> = None;
        while let Some(trees) = open.last_mut() {
            let next = trees.next();
            // The item's own attributes stand in its top-level stream.
            if leading && open.len() == 1 {
                match next {
                    Some(TokenTree::Punct(ref p)) if pound.is_none() && p.as_char() == '#' => {
                        pound = Some(p.clone());
                        continue;
                    }
                    Some(TokenTree::Group(ref g))
                        if pound.is_some() && g.delimiter() == Delimiter::Bracket =>
                    {
                        if is_doc_attribute(g) {
                            pound = None;
                            continue;
                        }
                    }
                    _ => leading = false,
                }
                if let Some(p) = pound.take() {
                    self.room();
                    self.u8(if p.spacing() == Spacing::Joint {
                        PUNCT_JOINT
                    } else {
                        PUNCT_ALONE
                    });
                    self.span(p.span());
                    self.u8(b'#');
                }
            }
            self.room();
            match next {
                None => {
                    self.u8(END);
                    open.pop();
                }
                Some(TokenTree::Group(g)) => {
                    let delimiter = match g.delimiter() {
                        Delimiter::Parenthesis => 0,
                        Delimiter::Brace => 1,
                        Delimiter::Bracket => 2,
                        Delimiter::None => 3,
                    };
                    self.u8(GROUP);
                    self.u8(delimiter);
                    self.span(g.span());
                    self.span(g.span_open());
                    self.span(g.span_close());
                    open.push(g.stream().into_iter());
                }
                Some(TokenTree::Ident(ident)) => {
                    self.u8(IDENT);
                    let n = self.span(ident.span());
                    text.clear();
                    let _ = write!(text, "{}", ident);
                    self.string(&text);
                    if starts_with_byte(&text, b'$') {
                        self.dollar.push(n, ident);
                    }
                }
                Some(TokenTree::Punct(p)) => {
                    self.u8(if p.spacing() == Spacing::Joint {
                        PUNCT_JOINT
                    } else {
                        PUNCT_ALONE
                    });
                    self.span(p.span());
                    self.u8(p.as_char() as u8);
                }
                Some(TokenTree::Literal(lit)) => {
                    self.u8(LITERAL);
                    let n = self.span(lit.span());
                    text.clear();
                    let _ = write!(text, "{}", lit);
                    self.string(&text);
                    if text.len() >= SHARED_LITERAL_BYTES {
                        self.literals.push(n, lit);
                    }
                }
            }
        }
    }
}

// `[doc = ...]`, the brackets of a doc comment (`///` and `//!` comments are such). Only the
// name-value form: `#[doc(...)]` is a list, which the derive reads as it reads any other list
// attribute (a type-level may-borrow list may stand under any path).
fn is_doc_attribute(brackets: &Group) -> bool {
    let mut trees = brackets.stream().into_iter();
    match (trees.next(), trees.next()) {
        (Some(TokenTree::Ident(ident)), Some(TokenTree::Punct(eq))) => {
            eq.as_char() == '=' && ident.to_string() == "doc"
        }
        _ => false,
    }
}

// Reads the core's answer, trusting none of it. The reads are inlined: this code runs
// unoptimised, where a call costs more than the read it makes, and `len` would be one too.
struct Reader<'a> {
    bytes: &'a [u8],
    pos: usize,
    end: usize,
}

impl<'a> Reader<'a> {
    fn new(bytes: &'a [u8]) -> Reader<'a> {
        Reader {
            bytes,
            pos: 0,
            end: bytes.len(),
        }
    }
    #[inline(always)]
    fn take(&mut self, n: usize) -> &'a [u8] {
        if self.end - self.pos < n {
            malformed("truncated");
        }
        self.pos += n;
        &self.bytes[self.pos - n..self.pos]
    }
    #[inline(always)]
    fn u8(&mut self) -> u8 {
        let p = self.pos;
        if p >= self.end {
            malformed("truncated");
        }
        self.pos = p + 1;
        self.bytes[p]
    }
    #[inline(always)]
    fn u32(&mut self) -> u32 {
        let (b, p) = (self.bytes, self.pos);
        if self.end - p < 4 {
            malformed("truncated");
        }
        self.pos = p + 4;
        b[p] as u32 | (b[p + 1] as u32) << 8 | (b[p + 2] as u32) << 16 | (b[p + 3] as u32) << 24
    }
    #[inline(always)]
    fn string(&mut self) -> &'a str {
        let n = self.u32() as usize;
        match std::str::from_utf8(self.take(n)) {
            Ok(text) => text,
            Err(_) => malformed("a text is not UTF-8"),
        }
    }
    fn left(&self) -> usize {
        self.end - self.pos
    }
}

fn malformed(what: &str) -> ! {
    panic!("loancast: malformed answer from the core: {}", what)
}

#[cfg(loancast_nightly)]
fn join(a: Span, b: Span) -> Span {
    a.join(b).unwrap_or(a)
}

// Stable rustc cannot join spans; the wire format then takes the first.
#[cfg(not(loancast_nightly))]
fn join(a: Span, _b: Span) -> Span {
    a
}

fn decode(
    mut r: Reader,
    spans: &[Span],
    dollar: &Kept<Ident>,
    literals: &Kept<Literal>,
) -> TokenStream {
    if r.u8() != VERSION {
        malformed("unknown version");
    }
    match r.u8() {
        0 => {}
        1 => {
            let n = r.u32() as usize;
            panic!("{}", String::from_utf8_lossy(r.take(n)))
        }
        _ => malformed("unknown status"),
    }
    // Entry 0 is the call site, entries 1 ..= inputs the input spans, and the rest follow.
    let inputs = r.u32() as usize;
    if inputs > spans.len() {
        malformed("unknown input span");
    }
    let count = r.u32() as usize;
    if count > r.left() / 9 {
        malformed("too many span entries");
    }
    let mut d = Decoder {
        r,
        spans,
        inputs,
        entries: Vec::with_capacity(count),
        dollar,
        literals,
        call_site: Span::call_site(),
    };
    for _ in 0..count {
        let (kind, a, b) = (d.r.u8(), d.r.u32(), d.r.u32());
        let e = match kind {
            0 => (d.call_site, None),
            1 => match spans.get(a as usize) {
                Some(&span) => (span, Some(a)),
                None => malformed("unknown input span"),
            },
            2 => (join(d.entry(a as usize).0, d.entry(b as usize).0), None),
            3 => (Span::call_site().located_at(d.entry(a as usize).0), None),
            _ => malformed("unknown span entry kind"),
        };
        d.entries.push(e);
    }
    let stream: TokenStream = Trees {
        d: &mut d,
        depth: 0,
    }
    .collect();
    if d.r.left() != 0 {
        malformed("trailing bytes");
    }
    stream
}

// Groups nested up to this deep are built as proc_macro asks for their trees, one call frame
// a level; deeper ones, which only a deeply nested input makes, on a stack of our own.
const LAZY_DEPTH: usize = 32;

struct Decoder<'a> {
    r: Reader<'a>,
    spans: &'a [Span],
    inputs: usize,
    // Each later entry's span, and its input span number when it is one (to find a `$crate`).
    entries: Vec<(Span, Option<u32>)>,
    dollar: &'a Kept<Ident>,
    literals: &'a Kept<Literal>,
    call_site: Span,
}

// The trees of one stream, decoded as they are collected: no vector of them in between, which
// would cost a call a tree here, unoptimised.
struct Trees<'d, 'a> {
    d: &'d mut Decoder<'a>,
    depth: usize,
}

impl Iterator for Trees<'_, '_> {
    type Item = TokenTree;
    fn next(&mut self) -> Option<TokenTree> {
        let tag = self.d.r.u8();
        if tag == END {
            return None;
        }
        if tag & !CALL_SITE != GROUP {
            return Some(self.d.leaf(tag));
        }
        let (delimiter, span) = self.d.group(tag);
        let stream = if self.depth < LAZY_DEPTH {
            Trees {
                d: &mut *self.d,
                depth: self.depth + 1,
            }
            .collect()
        } else {
            self.d.deep()
        };
        let mut group = Group::new(delimiter, stream);
        group.set_span(span);
        Some(TokenTree::Group(group))
    }
}

impl Decoder<'_> {
    fn entry(&self, n: usize) -> (Span, Option<u32>) {
        if n == 0 {
            (self.call_site, None)
        } else if n <= self.inputs {
            (self.spans[n - 1], Some((n - 1) as u32))
        } else if n - self.inputs - 1 < self.entries.len() {
            self.entries[n - self.inputs - 1]
        } else {
            malformed("span out of range")
        }
    }

    // A group's delimiter and span, after its tag.
    fn group(&mut self, tag: u8) -> (Delimiter, Span) {
        let delimiter = match self.r.u8() {
            0 => Delimiter::Parenthesis,
            1 => Delimiter::Brace,
            2 => Delimiter::Bracket,
            3 => Delimiter::None,
            _ => malformed("unknown delimiter"),
        };
        if tag & CALL_SITE != 0 {
            return (delimiter, self.call_site);
        }
        let (n, open, close) = (self.r.u32(), self.r.u32(), self.r.u32());
        // proc_macro sets a group's span as a whole; open and close, checked, follow from it.
        self.entry(open as usize);
        self.entry(close as usize);
        (delimiter, self.entry(n as usize).0)
    }

    // An ident, punctuation character or literal, after its tag.
    fn leaf(&mut self, tag: u8) -> TokenTree {
        let kind = tag & !CALL_SITE;
        let (span, input) = if tag & CALL_SITE != 0 {
            (self.call_site, None)
        } else {
            let n = self.r.u32();
            self.entry(n as usize)
        };
        match kind {
            IDENT => {
                let text = self.r.string();
                if text.len() > 2 && text.as_bytes()[0] == b'r' && text.as_bytes()[1] == b'#' {
                    TokenTree::Ident(Ident::new_raw(&text[2..], span))
                } else if starts_with_byte(text, b'$') {
                    let mut ident = self.dollar.copy(input, "a `$` ident not from the input");
                    ident.set_span(span);
                    TokenTree::Ident(ident)
                } else {
                    TokenTree::Ident(Ident::new(text, span))
                }
            }
            PUNCT_ALONE | PUNCT_JOINT => {
                let ch = self.r.u8();
                if !is_punct_char(ch) {
                    malformed("bad punctuation character");
                }
                let spacing = if kind == PUNCT_JOINT {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut p = Punct::new(ch as char, spacing);
                if tag & CALL_SITE == 0 {
                    p.set_span(span);
                }
                TokenTree::Punct(p)
            }
            SHARED => {
                let mut lit = self
                    .literals
                    .copy(input, "a shared literal not from the input");
                lit.set_span(span);
                TokenTree::Literal(lit)
            }
            LITERAL => {
                let mut lit = match self.r.string().parse::<Literal>() {
                    Ok(lit) => lit,
                    Err(_) => malformed("bad literal"),
                };
                lit.set_span(span);
                TokenTree::Literal(lit)
            }
            _ => malformed("unknown token tag"),
        }
    }

    // The rest of a group too deep to recurse into: its trees, each enclosing group's
    // delimiter, span and trees so far held in `open`.
    fn deep(&mut self) -> TokenStream {
        let mut trees: Vec<TokenTree> = Vec::new();
        let mut open: Vec<(Delimiter, Span, Vec<TokenTree>)> = Vec::new();
        loop {
            let tag = self.r.u8();
            if tag == END {
                let stream: TokenStream = std::mem::take(&mut trees).into_iter().collect();
                match open.pop() {
                    None => return stream,
                    Some((delimiter, span, parent)) => {
                        let mut group = Group::new(delimiter, stream);
                        group.set_span(span);
                        trees = parent;
                        trees.push(TokenTree::Group(group));
                    }
                }
            } else if tag & !CALL_SITE == GROUP {
                let (delimiter, span) = self.group(tag);
                open.push((delimiter, span, std::mem::take(&mut trees)));
            } else {
                trees.push(self.leaf(tag));
            }
        }
    }
}
