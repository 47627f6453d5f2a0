// === one lifetime takes the borrowing implementation
struct Text<'a> { t: &'a str }
// --- expected
impl < 'lc , 'lc_inner , > loancast :: LoanCast < 'lc , Text < 'lc_inner , >> for Text < 'lc , >
where {fn loan_cast (this : & 'lc Text < 'lc_inner , >) -> Self {match * this {Text {t : ref __binding_0 ,} => {Text {t : < & 'lc str as loancast :: LoanCast < 'lc , & 'lc_inner str >> :: loan_cast (__binding_0) ,}}}}}
// === a listed parameter takes the borrowing implementation
#[loancast(may_borrow(T,))]
struct Boxed<T> { t: T }
// --- expected
impl < 'lc , 'lc_inner , T , TLCParamC > loancast :: LoanCast < 'lc , Boxed < TLCParamC >> for Boxed < T >
where T : loancast :: LoanCast < 'lc , TLCParamC > ,
TLCParamC : loancast :: LoanCast < 'lc_inner , T > ,
{fn loan_cast (this : & 'lc Boxed < TLCParamC >) -> Self {match * this {Boxed {t : ref __binding_0 ,} => {Boxed {t : < T as loancast :: LoanCast < 'lc , TLCParamC >> :: loan_cast (__binding_0) ,}}}}}
// === a marked parameter takes the borrowing implementation
struct Boxed<#[loancast(may_borrow)] T: ?Sized> { t: Box<T> }
// --- expected
impl < 'lc , 'lc_inner , T , TLCParamC > loancast :: LoanCast < 'lc , Boxed < TLCParamC >> for Boxed < T >
where Box < T > : loancast :: LoanCast < 'lc , Box < TLCParamC > > ,
TLCParamC : loancast :: LoanCast < 'lc_inner , T > ,
{fn loan_cast (this : & 'lc Boxed < TLCParamC >) -> Self {match * this {Boxed {t : ref __binding_0 ,} => {Boxed {t : < Box < T > as loancast :: LoanCast < 'lc , Box < TLCParamC > >> :: loan_cast (__binding_0) ,}}}}}
// === a raw-identifier may-borrow parameter derives like any other
#[loancast(may_borrow(r#type))]
struct Raw<r#type> { t: r#type }
// --- expected
impl < 'lc , 'lc_inner , r#type , typeLCParamC > loancast :: LoanCast < 'lc , Raw < typeLCParamC >> for Raw < r#type >
where r#type : loancast :: LoanCast < 'lc , typeLCParamC > ,
typeLCParamC : loancast :: LoanCast < 'lc_inner , r#type > ,
{fn loan_cast (this : & 'lc Raw < typeLCParamC >) -> Self {match * this {Raw {t : ref __binding_0 ,} => {Raw {t : < r#type as loancast :: LoanCast < 'lc , typeLCParamC >> :: loan_cast (__binding_0) ,}}}}}
// === Shape: a unit, a positional and a named variant; bindings restart per variant
enum Shape<'a> { Blank, Pair(u32, &'a str), Label { text: Cow<'a, str> } }
// --- expected
impl < 'lc , 'lc_inner , > loancast :: LoanCast < 'lc , Shape < 'lc_inner , >> for Shape < 'lc , >
where {fn loan_cast (this : & 'lc Shape < 'lc_inner , >) -> Self {match * this {Shape :: Blank => {Shape :: Blank} Shape :: Pair (ref __binding_0 ,
            ref __binding_1 ,) => {Shape :: Pair (* __binding_0 ,
                < & 'lc str as loancast :: LoanCast < 'lc , & 'lc_inner str >> :: loan_cast (__binding_1) ,)} Shape :: Label {text : ref __binding_0 ,} => {Shape :: Label {text : < Cow < 'lc , str > as loancast :: LoanCast < 'lc , Cow < 'lc_inner , str > >> :: loan_cast (__binding_0) ,}}}}}
// === Msg: a lifetime and a marked may-borrow parameter
struct Msg<'a, #[loancast(may_borrow)] T> { s: &'a str, t: T, n: u8 }
// --- expected
impl < 'lc , 'lc_inner , T , TLCParamC > loancast :: LoanCast < 'lc , Msg < 'lc_inner , TLCParamC >> for Msg < 'lc , T >
where T : loancast :: LoanCast < 'lc , TLCParamC > ,
TLCParamC : loancast :: LoanCast < 'lc_inner , T > ,
{fn loan_cast (this : & 'lc Msg < 'lc_inner , TLCParamC >) -> Self {match * this {Msg {s : ref __binding_0 ,
                t : ref __binding_1 ,
                n : ref __binding_2 ,} => {Msg {s : < & 'lc str as loancast :: LoanCast < 'lc , & 'lc_inner str >> :: loan_cast (__binding_0) ,
                    t : < T as loancast :: LoanCast < 'lc , TLCParamC >> :: loan_cast (__binding_1) ,
                    n : * __binding_2 ,}}}}}
// === may-borrow parameters without a lifetime
#[loancast(may_borrow(T))]
struct Boxed<T: Clone + ?Sized, U = u8> { t: Box<T>, u: U }
// --- expected
impl < 'lc , 'lc_inner , T : Clone , U , TLCParamC : Clone > loancast :: LoanCast < 'lc , Boxed < TLCParamC , U >> for Boxed < T , U >
where Box < T >: loancast :: LoanCast < 'lc , Box < TLCParamC >> ,
U : loancast :: LoanCast < 'lc , U > ,
TLCParamC : loancast :: LoanCast < 'lc_inner , T > ,
{fn loan_cast (this : & 'lc Boxed < TLCParamC , U >) -> Self {match * this {Boxed {t : ref __binding_0 ,
                u : ref __binding_1 ,} => {Boxed {t : < Box < T >as loancast :: LoanCast < 'lc , Box < TLCParamC >>> :: loan_cast (__binding_0) ,
                    u : < U as loancast :: LoanCast < 'lc , U >> :: loan_cast (__binding_1) ,}}}}}
// === two may-borrow parameters with a plain one between
#[loancast(may_borrow(B))]
struct Two<#[loancast(may_borrow)] A, P, B> { b: B, p: P, a: A }
// --- expected
impl < 'lc , 'lc_inner , A , P , B , ALCParamC , BLCParamC > loancast :: LoanCast < 'lc , Two < ALCParamC , P , BLCParamC >> for Two < A , P , B >
where B : loancast :: LoanCast < 'lc , BLCParamC > ,
P : loancast :: LoanCast < 'lc , P > ,
A : loancast :: LoanCast < 'lc , ALCParamC > ,
ALCParamC : loancast :: LoanCast < 'lc_inner , A > ,
BLCParamC : loancast :: LoanCast < 'lc_inner , B > ,
{fn loan_cast (this : & 'lc Two < ALCParamC , P , BLCParamC >) -> Self {match * this {Two {b : ref __binding_0 ,
                p : ref __binding_1 ,
                a : ref __binding_2 ,} => {Two {b : < B as loancast :: LoanCast < 'lc , BLCParamC >> :: loan_cast (__binding_0) ,
                    p : < P as loancast :: LoanCast < 'lc , P >> :: loan_cast (__binding_1) ,
                    a : < A as loancast :: LoanCast < 'lc , ALCParamC >> :: loan_cast (__binding_2) ,}}}}}
// === an enum without variants
enum Never<'a> {}
// --- expected
impl < 'lc , 'lc_inner , > loancast :: LoanCast < 'lc , Never < 'lc_inner , >> for Never < 'lc , >
where {fn loan_cast (this : & 'lc Never < 'lc_inner , >) -> Self {match * this {}}}
// === an enum without variants and a may-borrow parameter
enum Nothing<#[loancast(may_borrow)] T> {}
// --- expected
impl < 'lc , 'lc_inner , T , TLCParamC > loancast :: LoanCast < 'lc , Nothing < TLCParamC >> for Nothing < T >
where TLCParamC : loancast :: LoanCast < 'lc_inner , T > ,
{fn loan_cast (this : & 'lc Nothing < TLCParamC >) -> Self {match * this {}}}
// === a fieldless braced struct
struct Name<'a> {}
// --- expected
impl < 'lc , 'lc_inner , > loancast :: LoanCast < 'lc , Name < 'lc_inner , >> for Name < 'lc , >
where {fn loan_cast (this : & 'lc Name < 'lc_inner , >) -> Self {match * this {Name {} => {Name {}}}}}
// === a fieldless positional struct
struct Name<'a>();
// --- expected
impl < 'lc , 'lc_inner , > loancast :: LoanCast < 'lc , Name < 'lc_inner , >> for Name < 'lc , >
where {fn loan_cast (this : & 'lc Name < 'lc_inner , >) -> Self {match * this {Name () => {Name ()}}}}
// === a unit struct and fieldless variants
enum Empty<'a> { Unit, Braced {}, Tuple() }
// --- expected
impl < 'lc , 'lc_inner , > loancast :: LoanCast < 'lc , Empty < 'lc_inner , >> for Empty < 'lc , >
where {fn loan_cast (this : & 'lc Empty < 'lc_inner , >) -> Self {match * this {Empty :: Unit => {Empty :: Unit} Empty :: Braced {} => {Empty :: Braced {}} Empty :: Tuple () => {Empty :: Tuple ()}}}}
// === the field examples: T may borrow, U does not
struct Name<'a, #[loancast(may_borrow)] T, U> {
    a: u32,
    b: &'static str,
    c: &'a str,
    d: U,
    e: T,
    f: Cow<'a, [U]>,
    g: Vec<&'static U>,
    #[loancast(clone)] h: Vec<T>,
}
// --- expected
impl < 'lc , 'lc_inner , T , U , TLCParamC > loancast :: LoanCast < 'lc , Name < 'lc_inner , TLCParamC , U >> for Name < 'lc , T , U >
where U : loancast :: LoanCast < 'lc , U > ,
T : loancast :: LoanCast < 'lc , TLCParamC > ,
Cow < 'lc , [U] >: loancast :: LoanCast < 'lc , Cow < 'lc_inner , [U] >> ,
Vec <& 'static U >: loancast :: LoanCast < 'lc , Vec <& 'static U >> ,
TLCParamC : loancast :: LoanCast < 'lc_inner , T > ,
{fn loan_cast (this : & 'lc Name < 'lc_inner , TLCParamC , U >) -> Self {match * this {Name {a : ref __binding_0 ,
                b : ref __binding_1 ,
                c : ref __binding_2 ,
                d : ref __binding_3 ,
                e : ref __binding_4 ,
                f : ref __binding_5 ,
                g : ref __binding_6 ,
                h : ref __binding_7 ,} => {Name {a : * __binding_0 ,
                    b : * __binding_1 ,
                    c : < & 'lc str as loancast :: LoanCast < 'lc , & 'lc_inner str >> :: loan_cast (__binding_2) ,
                    d : < U as loancast :: LoanCast < 'lc , U >> :: loan_cast (__binding_3) ,
                    e : < T as loancast :: LoanCast < 'lc , TLCParamC >> :: loan_cast (__binding_4) ,
                    f : < Cow < 'lc , [U] >as loancast :: LoanCast < 'lc , Cow < 'lc_inner , [U] >>> :: loan_cast (__binding_5) ,
                    g : < Vec <& 'static U >as loancast :: LoanCast < 'lc , Vec <& 'static U >>> :: loan_cast (__binding_6) ,
                    h : __binding_7 . clone () ,}}}}}
// === predicates are never merged, and come variant by variant
enum Dup<'a, U> { First(&'a str, U, U), Second { u: U, #[loancast(clone)] c: U, i: U::Item } }
// --- expected
impl < 'lc , 'lc_inner , U > loancast :: LoanCast < 'lc , Dup < 'lc_inner , U >> for Dup < 'lc , U >
where U : loancast :: LoanCast < 'lc , U > ,
U : loancast :: LoanCast < 'lc , U > ,
U : loancast :: LoanCast < 'lc , U > ,
{fn loan_cast (this : & 'lc Dup < 'lc_inner , U >) -> Self {match * this {Dup :: First (ref __binding_0 ,
            ref __binding_1 ,
            ref __binding_2 ,) => {Dup :: First (< & 'lc str as loancast :: LoanCast < 'lc , & 'lc_inner str >> :: loan_cast (__binding_0) ,
                < U as loancast :: LoanCast < 'lc , U >> :: loan_cast (__binding_1) ,
                < U as loancast :: LoanCast < 'lc , U >> :: loan_cast (__binding_2) ,)} Dup :: Second {u : ref __binding_0 ,
                c : ref __binding_1 ,
                i : ref __binding_2 ,} => {Dup :: Second {u : < U as loancast :: LoanCast < 'lc , U >> :: loan_cast (__binding_0) ,
                    c : __binding_1 . clone () ,
                    i : * __binding_2 ,}}}}}
// === bounds and the where clause are carried on both sides, the lifetime rewritten; const parameters are declared and passed
struct Kept<'a: 'static, T: 'a + Send, const N: usize> where T: Copy { t: [&'a T; N] }
// --- expected
impl < 'lc , 'lc_inner , T : Send , const N : usize > loancast :: LoanCast < 'lc , Kept < 'lc_inner , T , N >> for Kept < 'lc , T , N >
where 'lc : 'static ,
'lc_inner : 'static ,
T : 'lc ,
T : 'lc_inner ,
T : Copy ,
[& 'lc T ; N] : loancast :: LoanCast < 'lc , [& 'lc_inner T ; N] > ,
{fn loan_cast (this : & 'lc Kept < 'lc_inner , T , N >) -> Self {match * this {Kept {t : ref __binding_0 ,} => {Kept {t : < [& 'lc T ; N] as loancast :: LoanCast < 'lc , [& 'lc_inner T ; N] >> :: loan_cast (__binding_0) ,}}}}}
// === a tuple of borrows and an array of them
struct Many<'a>(pub (&'a str, &'a [u8]), [Option<&'a str>; 2], fn(&str) -> &'a str);
// --- expected
impl < 'lc , 'lc_inner , > loancast :: LoanCast < 'lc , Many < 'lc_inner , >> for Many < 'lc , >
where {fn loan_cast (this : & 'lc Many < 'lc_inner , >) -> Self {match * this {Many (ref __binding_0 ,
            ref __binding_1 ,
            ref __binding_2 ,) => {Many (< (& 'lc str , & 'lc [u8]) as loancast :: LoanCast < 'lc , (& 'lc_inner str , & 'lc_inner [u8]) >> :: loan_cast (__binding_0) ,
                < [Option <& 'lc str >; 2] as loancast :: LoanCast < 'lc , [Option <& 'lc_inner str >; 2] >> :: loan_cast (__binding_1) ,
                < fn (& str) -> & 'lc str as loancast :: LoanCast < 'lc , fn (& str) -> & 'lc_inner str >> :: loan_cast (__binding_2) ,)}}}}
// === the may-borrow marker stays behind, other attributes of the parameter are kept
struct Keep<'a, #[allow(unused)] #[loancast(may_borrow)] T> { s: &'a str, t: T }
// --- expected
impl < 'lc , 'lc_inner , # [allow (unused)] T , TLCParamC > loancast :: LoanCast < 'lc , Keep < 'lc_inner , TLCParamC >> for Keep < 'lc , T >
where T : loancast :: LoanCast < 'lc , TLCParamC > ,
TLCParamC : loancast :: LoanCast < 'lc_inner , T > ,
{fn loan_cast (this : & 'lc Keep < 'lc_inner , TLCParamC >) -> Self {match * this {Keep {s : ref __binding_0 ,
                t : ref __binding_1 ,} => {Keep {s : < & 'lc str as loancast :: LoanCast < 'lc , & 'lc_inner str >> :: loan_cast (__binding_0) ,
                    t : < T as loancast :: LoanCast < 'lc , TLCParamC >> :: loan_cast (__binding_1) ,}}}}}
