//! Impls for types only in `std`.

use std::collections::{HashMap, HashSet};
use std::ffi::{CStr, CString, OsStr, OsString};
use std::hash::{BuildHasher, Hash};
use std::path::{Path, PathBuf};

use crate::alloc_impls::owned_deref_impls;
use crate::core_impls::copy_impls;
use crate::LoanCast;

owned_deref_impls!(PathBuf => Path);
owned_deref_impls!(OsString => OsStr);
// `CStr` and `CString` are in `core`/`alloc` only from Rust 1.64 on.
owned_deref_impls!(CString => CStr);

copy_impls! {
    std::time::Instant,
    std::time::SystemTime,
    std::net::IpAddr,
    std::net::Ipv4Addr,
    std::net::Ipv6Addr,
    std::net::SocketAddr,
    std::net::SocketAddrV4,
    std::net::SocketAddrV6,
}

/// Builds anew: a new map whose keys and values are converted from the
/// source's, so they borrow if `K` and `V` do. The map keeps its hasher type
/// `S`, and its hasher is a new `S::default()`, as a collected map's is.
impl<'lc, K, V, KC, VC, S> LoanCast<'lc, HashMap<KC, VC, S>> for HashMap<K, V, S>
where
    K: LoanCast<'lc, KC> + Eq + Hash,
    V: LoanCast<'lc, VC>,
    S: BuildHasher + Default + 'lc,
{
    #[inline]
    fn loan_cast(this: &'lc HashMap<KC, VC, S>) -> Self {
        let mut out = HashMap::with_capacity_and_hasher(this.len(), S::default());
        out.extend(this.iter().map(|(k, v)| (K::loan_cast(k), V::loan_cast(v))));
        out
    }
}

/// Builds anew: a new set whose elements are converted from the source's, so
/// they borrow if `T` does. The set keeps its hasher type `S`, and its hasher
/// is a new `S::default()`, as a collected set's is.
impl<'lc, T, C, S> LoanCast<'lc, HashSet<C, S>> for HashSet<T, S>
where
    T: LoanCast<'lc, C> + Eq + Hash,
    S: BuildHasher + Default + 'lc,
{
    #[inline]
    fn loan_cast(this: &'lc HashSet<C, S>) -> Self {
        let mut out = HashSet::with_capacity_and_hasher(this.len(), S::default());
        out.extend(this.iter().map(T::loan_cast));
        out
    }
}
