//! Impls for types in `core`.

use core::marker::PhantomData;
use core::num::{
    NonZeroI128, NonZeroI16, NonZeroI32, NonZeroI64, NonZeroI8, NonZeroIsize, NonZeroU128,
    NonZeroU16, NonZeroU32, NonZeroU64, NonZeroU8, NonZeroUsize, Wrapping,
};

use crate::LoanCast;

/// Impls that copy a `Copy` type from itself; shared with `std_impls`.
macro_rules! copy_impls {
    ($($t:ty),* $(,)?) => {
        $(
            /// Copies: the value holds no borrowed data, so `*this` is all there is.
            impl<'lc> $crate::LoanCast<'lc, $t> for $t {
                #[inline]
                fn loan_cast(this: &'lc $t) -> Self {
                    *this
                }
            }
        )*
    };
}
#[cfg(feature = "std")]
pub(crate) use copy_impls;

copy_impls! {
    u8, u16, u32, u64, u128, usize,
    i8, i16, i32, i64, i128, isize,
    f32, f64, bool, char, (),
    NonZeroU8, NonZeroU16, NonZeroU32, NonZeroU64, NonZeroU128, NonZeroUsize,
    NonZeroI8, NonZeroI16, NonZeroI32, NonZeroI64, NonZeroI128, NonZeroIsize,
    core::time::Duration,
    core::cmp::Ordering,
    core::convert::Infallible,
}

/// Copies: `Wrapping<T>` is `Copy` exactly when `T` is.
impl<'lc, T: Copy + 'lc> LoanCast<'lc, Wrapping<T>> for Wrapping<T> {
    #[inline]
    fn loan_cast(this: &'lc Wrapping<T>) -> Self {
        *this
    }
}

/// Builds anew (there is nothing to borrow): a borrowing struct's
/// `PhantomData<&'a T>` differs from its source's in lifetime, and may differ
/// in type too, so any `PhantomData` comes from any other.
impl<'lc, T: ?Sized + 'lc, C: ?Sized> LoanCast<'lc, PhantomData<C>> for PhantomData<T> {
    #[inline]
    fn loan_cast(_this: &'lc PhantomData<C>) -> Self {
        PhantomData
    }
}

/// Borrows the source itself: `&str` from `str`, `&[T]` from `[T]`, `&T` from
/// any `T`.
impl<'lc, T: ?Sized> LoanCast<'lc, T> for &'lc T {
    #[inline]
    fn loan_cast(this: &'lc T) -> Self {
        this
    }
}

/// Borrows (reborrow): the source's reference is copied out, shortened to
/// any `'r` it outlives. The result may outlive the loan (`'r: 'lc` is all the
/// trait asks), so a `&'static T` converts to itself whatever the loan's
/// lifetime, and `&'lc T` comes from any `&'b T` with `'b: 'lc`.
impl<'lc, 'r, 'b: 'r, T: ?Sized> LoanCast<'lc, &'b T> for &'r T
where
    'r: 'lc,
{
    #[inline]
    fn loan_cast(this: &'lc &'b T) -> Self {
        *this
    }
}

/// Borrows (shared reborrow of a unique reference).
impl<'lc, 'b, T: ?Sized> LoanCast<'lc, &'b mut T> for &'lc T {
    #[inline]
    fn loan_cast(this: &'lc &'b mut T) -> Self {
        this
    }
}

/// Borrows the whole array as a slice.
impl<'lc, T, const N: usize> LoanCast<'lc, [T; N]> for &'lc [T] {
    #[inline]
    fn loan_cast(this: &'lc [T; N]) -> Self {
        this
    }
}

/// As the content: `None` stays `None`, `Some` converts its value.
impl<'lc, T: LoanCast<'lc, C>, C> LoanCast<'lc, Option<C>> for Option<T> {
    #[inline]
    fn loan_cast(this: &'lc Option<C>) -> Self {
        this.as_ref().map(T::loan_cast)
    }
}

/// As the content: `Ok` and `Err` each convert their value.
impl<'lc, T, E, C, D> LoanCast<'lc, Result<C, D>> for Result<T, E>
where
    T: LoanCast<'lc, C>,
    E: LoanCast<'lc, D>,
{
    #[inline]
    fn loan_cast(this: &'lc Result<C, D>) -> Self {
        match this {
            Ok(c) => Ok(T::loan_cast(c)),
            Err(d) => Err(E::loan_cast(d)),
        }
    }
}

/// As the elements: each is converted in place (arrays need no allocation).
impl<'lc, T: LoanCast<'lc, C>, C, const N: usize> LoanCast<'lc, [C; N]> for [T; N] {
    #[inline]
    fn loan_cast(this: &'lc [C; N]) -> Self {
        core::array::from_fn(|i| T::loan_cast(&this[i]))
    }
}

macro_rules! tuple_impls {
    ($(($($t:ident $c:ident $i:tt),+))+) => {
        $(
            /// As the elements: each is converted on its own.
            impl<'lc, $($t: LoanCast<'lc, $c>, $c),+> LoanCast<'lc, ($($c,)+)> for ($($t,)+) {
                #[inline]
                fn loan_cast(this: &'lc ($($c,)+)) -> Self {
                    ($($t::loan_cast(&this.$i),)+)
                }
            }
        )+
    };
}

tuple_impls! {
    (T0 C0 0)
    (T0 C0 0, T1 C1 1)
    (T0 C0 0, T1 C1 1, T2 C2 2)
    (T0 C0 0, T1 C1 1, T2 C2 2, T3 C3 3)
    (T0 C0 0, T1 C1 1, T2 C2 2, T3 C3 3, T4 C4 4)
    (T0 C0 0, T1 C1 1, T2 C2 2, T3 C3 3, T4 C4 4, T5 C5 5)
    (T0 C0 0, T1 C1 1, T2 C2 2, T3 C3 3, T4 C4 4, T5 C5 5, T6 C6 6)
    (T0 C0 0, T1 C1 1, T2 C2 2, T3 C3 3, T4 C4 4, T5 C5 5, T6 C6 6, T7 C7 7)
    (T0 C0 0, T1 C1 1, T2 C2 2, T3 C3 3, T4 C4 4, T5 C5 5, T6 C6 6, T7 C7 7, T8 C8 8)
    (T0 C0 0, T1 C1 1, T2 C2 2, T3 C3 3, T4 C4 4, T5 C5 5, T6 C6 6, T7 C7 7, T8 C8 8,
     T9 C9 9)
    (T0 C0 0, T1 C1 1, T2 C2 2, T3 C3 3, T4 C4 4, T5 C5 5, T6 C6 6, T7 C7 7, T8 C8 8,
     T9 C9 9, T10 C10 10)
    (T0 C0 0, T1 C1 1, T2 C2 2, T3 C3 3, T4 C4 4, T5 C5 5, T6 C6 6, T7 C7 7, T8 C8 8,
     T9 C9 9, T10 C10 10, T11 C11 11)
}
