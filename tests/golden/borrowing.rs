// === one lifetime takes the borrowing implementation
struct Text<'a> { t: &'a str }
// --- expected
impl < 'lc , 'lc_inner , > loancast :: LoanCast < 'lc , Text < 'lc_inner , >> for Text < 'lc , > where {fn loan_cast (this : & 'lc Text < 'lc_inner , >) -> Self {match * this {Text {t : ref __binding_0 ,} => {Text {t : < & 'lc str as loancast :: LoanCast < 'lc , & 'lc_inner str >> :: loan_cast (__binding_0) ,}}}}}
// === a listed parameter takes the borrowing implementation
#[loancast(may_borrow(T,))]
struct Boxed<T> { t: T }
// --- expected
impl < 'lc , 'lc_inner , T , TLCParamC > loancast :: LoanCast < 'lc , Boxed < TLCParamC >> for Boxed < T > where T : loancast :: LoanCast < 'lc , TLCParamC > , TLCParamC : loancast :: LoanCast < 'lc_inner , T > , {fn loan_cast (this : & 'lc Boxed < TLCParamC >) -> Self {match * this {Boxed {t : ref __binding_0 ,} => {Boxed {t : < T as loancast :: LoanCast < 'lc , TLCParamC >> :: loan_cast (__binding_0) ,}}}}}
// === a marked parameter takes the borrowing implementation
struct Boxed<#[loancast(may_borrow)] T: ?Sized> { t: Box<T> }
// --- expected
impl < 'lc , 'lc_inner , # [loancast (may_borrow)] T , TLCParamC > loancast :: LoanCast < 'lc , Boxed < TLCParamC >> for Boxed < T > where Box < T > : loancast :: LoanCast < 'lc , Box < TLCParamC > > , TLCParamC : loancast :: LoanCast < 'lc_inner , T > , {fn loan_cast (this : & 'lc Boxed < TLCParamC >) -> Self {match * this {Boxed {t : ref __binding_0 ,} => {Boxed {t : < Box < T > as loancast :: LoanCast < 'lc , Box < TLCParamC > >> :: loan_cast (__binding_0) ,}}}}}
// === a raw-identifier may-borrow parameter derives like any other
#[loancast(may_borrow(r#type))]
struct Raw<r#type> { t: r#type }
// --- expected
impl < 'lc , 'lc_inner , r#type , typeLCParamC > loancast :: LoanCast < 'lc , Raw < typeLCParamC >> for Raw < r#type > where r#type : loancast :: LoanCast < 'lc , typeLCParamC > , typeLCParamC : loancast :: LoanCast < 'lc_inner , r#type > , {fn loan_cast (this : & 'lc Raw < typeLCParamC >) -> Self {match * this {Raw {t : ref __binding_0 ,} => {Raw {t : < r#type as loancast :: LoanCast < 'lc , typeLCParamC >> :: loan_cast (__binding_0) ,}}}}}
