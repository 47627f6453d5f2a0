// === a type made by a macro, in an invisible group
struct S<'a> { a: Option<$(&'a str)> }
// --- expected
impl < 'lc , 'lc_inner , > loancast :: LoanCast < 'lc , S < 'lc_inner , >> for S < 'lc , >
where {fn loan_cast (this : & 'lc S < 'lc_inner , >) -> Self {match * this {S {a : ref __binding_0 ,} => {S {a : < Option < & 'lc str > as loancast :: LoanCast < 'lc , Option < & 'lc_inner str > >> :: loan_cast (__binding_0) ,}}}}}
// === impl Trait in a function pointer's return type, copied through
struct S { f: fn() -> impl Copy }
// --- expected
impl < 'lc , > loancast :: LoanCast < 'lc , S < >> for S < >
where {fn loan_cast (this : & 'lc Self) -> Self {* this}}
// === an inferred type argument
struct S<'a> { a: &'a Vec<_> }
// --- expected
impl < 'lc , 'lc_inner , > loancast :: LoanCast < 'lc , S < 'lc_inner , >> for S < 'lc , >
where {fn loan_cast (this : & 'lc S < 'lc_inner , >) -> Self {match * this {S {a : ref __binding_0 ,} => {S {a : < & 'lc Vec < _ > as loancast :: LoanCast < 'lc , & 'lc_inner Vec < _ > >> :: loan_cast (__binding_0) ,}}}}}
// === array, index, reference, range, repeat and macro expressions in array lengths
struct S<'a> { a: &'a [u8; [1, 2][0]], b: &'a [u8; *&3], c: &'a [u8; (0..4).len()], d: &'a [u8; [0; 2].len()], e: &'a [u8; m!()] }
// --- expected
impl < 'lc , 'lc_inner , > loancast :: LoanCast < 'lc , S < 'lc_inner , >> for S < 'lc , >
where {fn loan_cast (this : & 'lc S < 'lc_inner , >) -> Self {match * this {S {a : ref __binding_0 ,
                b : ref __binding_1 ,
                c : ref __binding_2 ,
                d : ref __binding_3 ,
                e : ref __binding_4 ,} => {S {a : < & 'lc [u8 ; [1 , 2] [0]] as loancast :: LoanCast < 'lc , & 'lc_inner [u8 ; [1 , 2] [0]] >> :: loan_cast (__binding_0) ,
                    b : < & 'lc [u8 ; *& 3] as loancast :: LoanCast < 'lc , & 'lc_inner [u8 ; *& 3] >> :: loan_cast (__binding_1) ,
                    c : < & 'lc [u8 ; (0 .. 4) . len ()] as loancast :: LoanCast < 'lc , & 'lc_inner [u8 ; (0 .. 4) . len ()] >> :: loan_cast (__binding_2) ,
                    d : < & 'lc [u8 ; [0 ; 2] . len ()] as loancast :: LoanCast < 'lc , & 'lc_inner [u8 ; [0 ; 2] . len ()] >> :: loan_cast (__binding_3) ,
                    e : < & 'lc [u8 ; m ! ()] as loancast :: LoanCast < 'lc , & 'lc_inner [u8 ; m ! ()] >> :: loan_cast (__binding_4) ,}}}}}
// === a cast and a method call's turbofish in array lengths: their types are rewritten
struct S<'a> { a: &'a [u8; N.get::<&'a u8>()], b: &'a [u8; X as &'a u8] }
// --- expected
impl < 'lc , 'lc_inner , > loancast :: LoanCast < 'lc , S < 'lc_inner , >> for S < 'lc , >
where {fn loan_cast (this : & 'lc S < 'lc_inner , >) -> Self {match * this {S {a : ref __binding_0 ,
                b : ref __binding_1 ,} => {S {a : < & 'lc [u8 ; N . get ::<& 'lc u8 > ()] as loancast :: LoanCast < 'lc , & 'lc [u8 ; N . get ::<& 'lc u8 > ()] >> :: loan_cast (__binding_0) ,
                    b : < & 'lc [u8 ; X as & 'lc u8] as loancast :: LoanCast < 'lc , & 'lc [u8 ; X as & 'lc u8] >> :: loan_cast (__binding_1) ,}}}}}
// === an expression made by a macro, in an invisible group
struct S<'a> { a: &'a [u8; $(N + 1)] }
// --- expected
impl < 'lc , 'lc_inner , > loancast :: LoanCast < 'lc , S < 'lc_inner , >> for S < 'lc , >
where {fn loan_cast (this : & 'lc S < 'lc_inner , >) -> Self {match * this {S {a : ref __binding_0 ,} => {S {a : < & 'lc [u8 ; N + 1] as loancast :: LoanCast < 'lc , & 'lc_inner [u8 ; N + 1] >> :: loan_cast (__binding_0) ,}}}}}
