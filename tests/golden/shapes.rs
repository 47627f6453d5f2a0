// === a const parameter is declared without its default and passed on both sides
struct Grid<'a, const N: usize = 2> { rows: [&'a str; N] }
// --- expected
impl < 'lc , 'lc_inner , const N : usize > loancast :: LoanCast < 'lc , Grid < 'lc_inner , N >> for Grid < 'lc , N >
where {fn loan_cast (this : & 'lc Grid < 'lc_inner , N >) -> Self {match * this {Grid {rows : ref __binding_0 ,} => {Grid {rows : < [& 'lc str ; N] as loancast :: LoanCast < 'lc , [& 'lc_inner str ; N] >> :: loan_cast (__binding_0) ,}}}}}
// === bounds naming the lifetime: each side's parameter at its own lifetime
struct Ref<'a, T: 'a + Clone, #[loancast(may_borrow)] V: 'a + Clone> { t: &'a T, v: V }
// --- expected
impl < 'lc , 'lc_inner , T : Clone , V : 'lc + Clone , VLCParamC : 'lc_inner + Clone > loancast :: LoanCast < 'lc , Ref < 'lc_inner , T , VLCParamC >> for Ref < 'lc , T , V >
where T : 'lc ,
T : 'lc_inner ,
& 'lc T : loancast :: LoanCast < 'lc , & 'lc_inner T > ,
V : loancast :: LoanCast < 'lc , VLCParamC > ,
VLCParamC : loancast :: LoanCast < 'lc_inner , V > ,
{fn loan_cast (this : & 'lc Ref < 'lc_inner , T , VLCParamC >) -> Self {match * this {Ref {t : ref __binding_0 ,
                v : ref __binding_1 ,} => {Ref {t : < & 'lc T as loancast :: LoanCast < 'lc , & 'lc_inner T >> :: loan_cast (__binding_0) ,
                    v : < V as loancast :: LoanCast < 'lc , VLCParamC >> :: loan_cast (__binding_1) ,}}}}}
// === a trait bound at the lifetime on a plain parameter holds at every lifetime
struct WithName<'a, U: Named<'a> + Copy> where U: for<'b> Pair<'a, 'b> { u: U, s: &'a str }
// --- expected
impl < 'lc , 'lc_inner , U : Copy > loancast :: LoanCast < 'lc , WithName < 'lc_inner , U >> for WithName < 'lc , U >
where for < 'lc_any > U : Named < 'lc_any > ,
U : for < 'lc_any , 'b > Pair < 'lc_any , 'b > ,
U : loancast :: LoanCast < 'lc , U > ,
{fn loan_cast (this : & 'lc WithName < 'lc_inner , U >) -> Self {match * this {WithName {u : ref __binding_0 ,
                s : ref __binding_1 ,} => {WithName {u : < U as loancast :: LoanCast < 'lc , U >> :: loan_cast (__binding_0) ,
                    s : < & 'lc str as loancast :: LoanCast < 'lc , & 'lc_inner str >> :: loan_cast (__binding_1) ,}}}}}
// === the where clause: the same on both sides once, else on each side
#[loancast(may_borrow(T))]
struct W<'a, T, U> where T: Clone + 'a, U: Into<T>, 'a: 'static { t: T, u: U, s: &'a str }
// --- expected
impl < 'lc , 'lc_inner , T , U , TLCParamC > loancast :: LoanCast < 'lc , W < 'lc_inner , TLCParamC , U >> for W < 'lc , T , U >
where T : Clone ,
TLCParamC : Clone ,
T : 'lc ,
TLCParamC : 'lc_inner ,
U : Into < T >,
U : Into < TLCParamC >,
'lc : 'static ,
'lc_inner : 'static ,
T : loancast :: LoanCast < 'lc , TLCParamC > ,
U : loancast :: LoanCast < 'lc , U > ,
TLCParamC : loancast :: LoanCast < 'lc_inner , T > ,
{fn loan_cast (this : & 'lc W < 'lc_inner , TLCParamC , U >) -> Self {match * this {W {t : ref __binding_0 ,
                u : ref __binding_1 ,
                s : ref __binding_2 ,} => {W {t : < T as loancast :: LoanCast < 'lc , TLCParamC >> :: loan_cast (__binding_0) ,
                    u : < U as loancast :: LoanCast < 'lc , U >> :: loan_cast (__binding_1) ,
                    s : < & 'lc str as loancast :: LoanCast < 'lc , & 'lc_inner str >> :: loan_cast (__binding_2) ,}}}}}
// === 'static and binder lifetimes stay; a function pointer is copied
struct Keep<'a, U: 'static> { s: &'static str, v: Vec<&'static U>, f: for<'b> fn(&'b str) -> &'b str, p: PhantomData<for<'b> fn(&'b U)>, a: &'a str }
// --- expected
impl < 'lc , 'lc_inner , U : 'static > loancast :: LoanCast < 'lc , Keep < 'lc_inner , U >> for Keep < 'lc , U >
where Vec <& 'static U >: loancast :: LoanCast < 'lc , Vec <& 'static U >> ,
PhantomData < for < 'b > fn (& 'b U) >: loancast :: LoanCast < 'lc , PhantomData < for < 'b > fn (& 'b U) >> ,
{fn loan_cast (this : & 'lc Keep < 'lc_inner , U >) -> Self {match * this {Keep {s : ref __binding_0 ,
                v : ref __binding_1 ,
                f : ref __binding_2 ,
                p : ref __binding_3 ,
                a : ref __binding_4 ,} => {Keep {s : * __binding_0 ,
                    v : < Vec <& 'static U >as loancast :: LoanCast < 'lc , Vec <& 'static U >>> :: loan_cast (__binding_1) ,
                    f : * __binding_2 ,
                    p : < PhantomData < for < 'b > fn (& 'b U) >as loancast :: LoanCast < 'lc , PhantomData < for < 'b > fn (& 'b U) >>> :: loan_cast (__binding_3) ,
                    a : < & 'lc str as loancast :: LoanCast < 'lc , & 'lc_inner str >> :: loan_cast (__binding_4) ,}}}}}
// === references whose referent borrows are reborrowed, not inside PhantomData
struct Refs<'a> { d: &'a dyn Debug, s: &'a [&'a str], o: Option<&'a Option<&'a str>>, i: &'a Inner<'a>, p: PhantomData<&'a Cell<&'a str>> }
// --- expected
impl < 'lc , 'lc_inner , > loancast :: LoanCast < 'lc , Refs < 'lc_inner , >> for Refs < 'lc , >
where {fn loan_cast (this : & 'lc Refs < 'lc_inner , >) -> Self {match * this {Refs {d : ref __binding_0 ,
                s : ref __binding_1 ,
                o : ref __binding_2 ,
                i : ref __binding_3 ,
                p : ref __binding_4 ,} => {Refs {d : < & 'lc dyn Debug as loancast :: LoanCast < 'lc , & 'lc dyn Debug >> :: loan_cast (__binding_0) ,
                    s : < & 'lc [& 'lc str] as loancast :: LoanCast < 'lc , & 'lc [& 'lc str] >> :: loan_cast (__binding_1) ,
                    o : < Option <& 'lc Option <& 'lc str >>as loancast :: LoanCast < 'lc , Option <& 'lc Option <& 'lc str >>>> :: loan_cast (__binding_2) ,
                    i : < & 'lc Inner < 'lc >as loancast :: LoanCast < 'lc , & 'lc Inner < 'lc >>> :: loan_cast (__binding_3) ,
                    p : < PhantomData <& 'lc Cell <& 'lc str >> as loancast :: LoanCast < 'lc , PhantomData <& 'lc_inner Cell <& 'lc_inner str >> >> :: loan_cast (__binding_4) ,}}}}}
// === Self and the item's name: the item itself gets no predicate, the parts around it do
enum Tree<'a, U> { Leaf(&'a str), Node(Vec<Self>, Option<Box<Tree<'a, U>>>, Vec<(Self, Vec<U>)>) }
// --- expected
impl < 'lc , 'lc_inner , U > loancast :: LoanCast < 'lc , Tree < 'lc_inner , U >> for Tree < 'lc , U >
where Vec < U > : loancast :: LoanCast < 'lc , Vec < U > > ,
{fn loan_cast (this : & 'lc Tree < 'lc_inner , U >) -> Self {match * this {Tree :: Leaf (ref __binding_0 ,) => {Tree :: Leaf (< & 'lc str as loancast :: LoanCast < 'lc , & 'lc_inner str >> :: loan_cast (__binding_0) ,)} Tree :: Node (ref __binding_0 ,
            ref __binding_1 ,
            ref __binding_2 ,) => {Tree :: Node (< Vec < Tree < 'lc , U > >as loancast :: LoanCast < 'lc , Vec < Tree < 'lc_inner , U > >>> :: loan_cast (__binding_0) ,
                < Option < Box < Tree < 'lc , U >>>as loancast :: LoanCast < 'lc , Option < Box < Tree < 'lc_inner , U >>>>> :: loan_cast (__binding_1) ,
                < Vec < (Tree < 'lc , U > , Vec < U >) > as loancast :: LoanCast < 'lc , Vec < (Tree < 'lc_inner , U > , Vec < U >) > >> :: loan_cast (__binding_2) ,)}}}}
// === foreign helper attributes leave the impl's parameters, cfg and lints stay
struct H<'a, #[other] #[cfg(all())] U, #[allow(unused)] #[serde(skip)] const N: usize> { u: U, s: [&'a str; N] }
// --- expected
impl < 'lc , 'lc_inner , # [cfg (all ())] U , # [allow (unused)] const N : usize > loancast :: LoanCast < 'lc , H < 'lc_inner , U , N >> for H < 'lc , U , N >
where U : loancast :: LoanCast < 'lc , U > ,
{fn loan_cast (this : & 'lc H < 'lc_inner , U , N >) -> Self {match * this {H {u : ref __binding_0 ,
                s : ref __binding_1 ,} => {H {u : < U as loancast :: LoanCast < 'lc , U >> :: loan_cast (__binding_0) ,
                    s : < [& 'lc str ; N] as loancast :: LoanCast < 'lc , [& 'lc_inner str ; N] >> :: loan_cast (__binding_1) ,}}}}}
// === raw identifiers are the same names
#[loancast(may_borrow(T))]
struct R<'r#a, r#T> { t: T, s: &'a str }
// --- expected
impl < 'lc , 'lc_inner , r#T , TLCParamC > loancast :: LoanCast < 'lc , R < 'lc_inner , TLCParamC >> for R < 'lc , r#T >
where T : loancast :: LoanCast < 'lc , TLCParamC > ,
TLCParamC : loancast :: LoanCast < 'lc_inner , r#T > ,
{fn loan_cast (this : & 'lc R < 'lc_inner , TLCParamC >) -> Self {match * this {R {t : ref __binding_0 ,
                s : ref __binding_1 ,} => {R {t : < T as loancast :: LoanCast < 'lc , TLCParamC >> :: loan_cast (__binding_0) ,
                    s : < & 'lc str as loancast :: LoanCast < 'lc , & 'lc_inner str >> :: loan_cast (__binding_1) ,}}}}}
// === a unique reference cannot be converted
struct Mut<'a> { ok: &'a str, m: Option<&'a mut String> }
// --- expected
:: core :: compile_error ! {"derive(LoanCast) cannot convert a `&mut` reference: a loan of the source is shared, and no unique reference can be made from it; use a shared reference `&` instead"}
// === a boxed trait object cannot be converted
struct Obj<'a> { o: Box<dyn Debug + 'a> }
// --- expected
:: core :: compile_error ! {"derive(LoanCast) cannot convert a boxed trait object: nothing can build a new one from a borrow of it; mark the field `#[loancast(clone)]` if its type can be cloned, or change its type (`&\'a dyn Trait` converts)"}
// === derived types given arguments that borrow are written as the result's on the source side, but for element-wise containers
struct Holder<'a> { held: Held<'a, &'a str>, list: Vec<Held<'a, u32>>, shared: Rc<&'a str> }
// --- expected
impl < 'lc , 'lc_inner , > loancast :: LoanCast < 'lc , Holder < 'lc_inner , >> for Holder < 'lc , >
where {fn loan_cast (this : & 'lc Holder < 'lc_inner , >) -> Self {match * this {Holder {held : ref __binding_0 ,
                list : ref __binding_1 ,
                shared : ref __binding_2 ,} => {Holder {held : < Held < 'lc , & 'lc str >as loancast :: LoanCast < 'lc , Held < 'lc , & 'lc str >>> :: loan_cast (__binding_0) ,
                    list : < Vec < Held < 'lc , u32 >>as loancast :: LoanCast < 'lc , Vec < Held < 'lc_inner , u32 >>>> :: loan_cast (__binding_1) ,
                    shared : < Rc <& 'lc str > as loancast :: LoanCast < 'lc , Rc <& 'lc str > >> :: loan_cast (__binding_2) ,}}}}}
// === the standard collections are element-wise containers by any path: the source's elements at 'lc_inner
struct Maps<'a, S> { m: HashMap<&'a str, Cow<'a, str>, S>, t: std::collections::BTreeMap<u32, Held<'a, &'a str>>, q: ::std::collections::VecDeque<&'a str>, b: Box<[&'a str]>, h: alloc::collections::BinaryHeap<Option<&'a str>>, r: Rc<BTreeSet<&'a str>> }
// --- expected
impl < 'lc , 'lc_inner , S > loancast :: LoanCast < 'lc , Maps < 'lc_inner , S >> for Maps < 'lc , S >
where HashMap <& 'lc str , Cow < 'lc , str >, S >: loancast :: LoanCast < 'lc , HashMap <& 'lc_inner str , Cow < 'lc_inner , str >, S >> ,
{fn loan_cast (this : & 'lc Maps < 'lc_inner , S >) -> Self {match * this {Maps {m : ref __binding_0 ,
                t : ref __binding_1 ,
                q : ref __binding_2 ,
                b : ref __binding_3 ,
                h : ref __binding_4 ,
                r : ref __binding_5 ,} => {Maps {m : < HashMap <& 'lc str , Cow < 'lc , str >, S >as loancast :: LoanCast < 'lc , HashMap <& 'lc_inner str , Cow < 'lc_inner , str >, S >>> :: loan_cast (__binding_0) ,
                    t : < std :: collections :: BTreeMap < u32 , Held < 'lc , & 'lc str >>as loancast :: LoanCast < 'lc , std :: collections :: BTreeMap < u32 , Held < 'lc , & 'lc str >>>> :: loan_cast (__binding_1) ,
                    q : < :: std :: collections :: VecDeque <& 'lc str >as loancast :: LoanCast < 'lc , :: std :: collections :: VecDeque <& 'lc_inner str >>> :: loan_cast (__binding_2) ,
                    b : < Box < [& 'lc str] >as loancast :: LoanCast < 'lc , Box < [& 'lc_inner str] >>> :: loan_cast (__binding_3) ,
                    h : < alloc :: collections :: BinaryHeap < Option <& 'lc str >>as loancast :: LoanCast < 'lc , alloc :: collections :: BinaryHeap < Option <& 'lc_inner str >>>> :: loan_cast (__binding_4) ,
                    r : < Rc < BTreeSet <& 'lc str >> as loancast :: LoanCast < 'lc , Rc < BTreeSet <& 'lc str >> >> :: loan_cast (__binding_5) ,}}}}}
