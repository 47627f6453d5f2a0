//! Impls for types in `alloc`.

use alloc::borrow::{Cow, ToOwned};
use alloc::boxed::Box;
use alloc::collections::{BTreeMap, BTreeSet, BinaryHeap, LinkedList, VecDeque};
use alloc::rc::Rc;
use alloc::string::String;
#[cfg(target_has_atomic = "ptr")]
use alloc::sync::Arc;
use alloc::vec::Vec;

use crate::LoanCast;

/// For an owning type `$owned` that derefs to `$borrowed`: `&$borrowed` and
/// `Cow<$borrowed>` from it, both borrowing. Shared with `std_impls`.
macro_rules! owned_deref_impls {
    ($owned:ty => $borrowed:ty) => {
        /// Borrows the owner's content.
        impl<'lc> $crate::LoanCast<'lc, $owned> for &'lc $borrowed {
            #[inline]
            fn loan_cast(this: &'lc $owned) -> Self {
                this
            }
        }

        /// Borrows: always `Cow::Borrowed`, pointing at the owner's content.
        impl<'lc> $crate::LoanCast<'lc, $owned> for ::alloc::borrow::Cow<'lc, $borrowed> {
            #[inline]
            fn loan_cast(this: &'lc $owned) -> Self {
                ::alloc::borrow::Cow::Borrowed(this)
            }
        }
    };
}
#[cfg(feature = "std")]
pub(crate) use owned_deref_impls;

owned_deref_impls!(String => str);

/// Borrows the vector's elements as a slice.
impl<'lc, T> LoanCast<'lc, Vec<T>> for &'lc [T] {
    #[inline]
    fn loan_cast(this: &'lc Vec<T>) -> Self {
        this
    }
}

/// Borrows: always `Cow::Borrowed`, pointing at the vector's elements.
impl<'lc, T: Clone> LoanCast<'lc, Vec<T>> for Cow<'lc, [T]> {
    #[inline]
    fn loan_cast(this: &'lc Vec<T>) -> Self {
        Cow::Borrowed(this)
    }
}

/// Borrows: always `Cow::Borrowed`, whether the source was borrowed (the
/// result points where it pointed) or owned (the result points into it).
impl<'lc, 'b, B: ?Sized + ToOwned> LoanCast<'lc, Cow<'b, B>> for Cow<'lc, B> {
    #[inline]
    fn loan_cast(this: &'lc Cow<'b, B>) -> Self {
        Cow::Borrowed(this)
    }
}

/// Borrows the `Cow`'s content, wherever it lives.
impl<'lc, 'b, B: ?Sized + ToOwned> LoanCast<'lc, Cow<'b, B>> for &'lc B {
    #[inline]
    fn loan_cast(this: &'lc Cow<'b, B>) -> Self {
        this
    }
}

/// Builds anew (clone), so that a type parameter which holds no borrow can be
/// a `String`. Borrow with `&str` or `Cow<str>` instead to avoid the copy.
impl<'lc> LoanCast<'lc, String> for String {
    #[inline]
    fn loan_cast(this: &'lc String) -> Self {
        this.clone()
    }
}

/// Builds anew: a new vector whose elements are converted from the source's,
/// so they borrow if `T` does; the vector's buffer itself is allocated.
impl<'lc, T: LoanCast<'lc, C>, C> LoanCast<'lc, Vec<C>> for Vec<T> {
    #[inline]
    fn loan_cast(this: &'lc Vec<C>) -> Self {
        this.iter().map(T::loan_cast).collect()
    }
}

/// Builds anew: a new box whose content is converted from the source's, so it
/// borrows if `T` does; the box itself is allocated.
impl<'lc, T: LoanCast<'lc, C>, C: ?Sized> LoanCast<'lc, Box<C>> for Box<T> {
    #[inline]
    fn loan_cast(this: &'lc Box<C>) -> Self {
        Box::new(T::loan_cast(this))
    }
}

/// Builds anew: a new boxed slice whose elements are converted from the
/// source's, so they borrow if `T` does. (Coherent with the impl for `Box<T>`,
/// whose `T` is sized.)
impl<'lc, T: LoanCast<'lc, C>, C> LoanCast<'lc, Box<[C]>> for Box<[T]> {
    #[inline]
    fn loan_cast(this: &'lc Box<[C]>) -> Self {
        this.iter().map(T::loan_cast).collect()
    }
}

/// Builds anew: a new deque whose elements are converted from the source's,
/// in the same order, so they borrow if `T` does.
impl<'lc, T: LoanCast<'lc, C>, C> LoanCast<'lc, VecDeque<C>> for VecDeque<T> {
    #[inline]
    fn loan_cast(this: &'lc VecDeque<C>) -> Self {
        this.iter().map(T::loan_cast).collect()
    }
}

/// Builds anew: a new list whose elements are converted from the source's, in
/// the same order, so they borrow if `T` does.
impl<'lc, T: LoanCast<'lc, C>, C> LoanCast<'lc, LinkedList<C>> for LinkedList<T> {
    #[inline]
    fn loan_cast(this: &'lc LinkedList<C>) -> Self {
        this.iter().map(T::loan_cast).collect()
    }
}

/// Builds anew: a new map whose keys and values are converted from the
/// source's, so they borrow if `K` and `V` do. The keys are ordered as `K`
/// orders them.
impl<'lc, K, V, KC, VC> LoanCast<'lc, BTreeMap<KC, VC>> for BTreeMap<K, V>
where
    K: LoanCast<'lc, KC> + Ord,
    V: LoanCast<'lc, VC>,
{
    #[inline]
    fn loan_cast(this: &'lc BTreeMap<KC, VC>) -> Self {
        this.iter()
            .map(|(k, v)| (K::loan_cast(k), V::loan_cast(v)))
            .collect()
    }
}

/// Builds anew: a new set whose elements are converted from the source's, so
/// they borrow if `T` does. The elements are ordered as `T` orders them.
impl<'lc, T: LoanCast<'lc, C> + Ord, C> LoanCast<'lc, BTreeSet<C>> for BTreeSet<T> {
    #[inline]
    fn loan_cast(this: &'lc BTreeSet<C>) -> Self {
        this.iter().map(T::loan_cast).collect()
    }
}

/// Builds anew: a new heap whose elements are converted from the source's, so
/// they borrow if `T` does. The heap is ordered as `T` orders them.
impl<'lc, T: LoanCast<'lc, C> + Ord, C> LoanCast<'lc, BinaryHeap<C>> for BinaryHeap<T> {
    #[inline]
    fn loan_cast(this: &'lc BinaryHeap<C>) -> Self {
        this.iter().map(T::loan_cast).collect()
    }
}

/// Borrows the boxed value.
impl<'lc, T: ?Sized> LoanCast<'lc, Box<T>> for &'lc T {
    #[inline]
    fn loan_cast(this: &'lc Box<T>) -> Self {
        this
    }
}

/// Borrows the shared value.
impl<'lc, T: ?Sized> LoanCast<'lc, Rc<T>> for &'lc T {
    #[inline]
    fn loan_cast(this: &'lc Rc<T>) -> Self {
        this
    }
}

/// Shares: a new handle to the same value (`Rc::clone`), nothing is copied.
impl<'lc, T: ?Sized + 'lc> LoanCast<'lc, Rc<T>> for Rc<T> {
    #[inline]
    fn loan_cast(this: &'lc Rc<T>) -> Self {
        Rc::clone(this)
    }
}

/// Borrows the shared value.
#[cfg(target_has_atomic = "ptr")]
impl<'lc, T: ?Sized> LoanCast<'lc, Arc<T>> for &'lc T {
    #[inline]
    fn loan_cast(this: &'lc Arc<T>) -> Self {
        this
    }
}

/// Shares: a new handle to the same value (`Arc::clone`), nothing is copied.
#[cfg(target_has_atomic = "ptr")]
impl<'lc, T: ?Sized + 'lc> LoanCast<'lc, Arc<T>> for Arc<T> {
    #[inline]
    fn loan_cast(this: &'lc Arc<T>) -> Self {
        Arc::clone(this)
    }
}
