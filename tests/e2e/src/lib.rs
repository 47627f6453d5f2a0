//! Types that derive `LoanCast`, compiled by rustc through the whole road.
