// A growable array for the core's own element types, compiled once for all of them.
//
// std::vector is compiled again for every element type, and at the optimisation level the core
// is built with (-Og, which inlines nothing) each instantiation emits a hundred functions and
// more. List<T> keeps its buffer in a type-erased base whose growing, copying and releasing are
// compiled once, in list.cpp; what is left per element type is three small operations (move,
// copy and destroy one element) and members too small to be worth a call.
//
// It has the part of std::vector's interface the core uses, with the same meaning: elements are
// contiguous, iterators are pointers, growing invalidates them, and a copy is deep. The element
// type must be nothrow move constructible (the core's types are); it may be incomplete where a
// List<T> member is declared, as with std::vector.
//
// A list made with an arena (arena.hpp) keeps its elements in the arena, and so does every
// copy of it; one made without keeps them on the heap. A buffer's home goes with it: a list
// moved or assigned from another takes that one's buffer and home, and a moved-from list keeps
// its home, empty. The lists of some element types (detail::arena_only) are kept only in an
// arena: they need no destructor, and a node or token that holds them needs none either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

#include "loancast/token/arena.hpp"
#include "loancast/token/check.hpp"

namespace loancast::token {

namespace detail {

// What the base needs to know of an element type: one element's move and destruction, and,
// apart, its copy. The loops over runs of elements, and the clean-up when a copy throws, are the
// base's, compiled once; trivially copyable elements (no operations) move and copy as bytes,
// and elements kept only in an arena move as bytes.
// The copy is handed over only by the list's own copy, so that a source which never copies a
// list of T never compiles T's copy (the parser copies no nodes).
struct ElementOps {
    std::size_t size;
    bool arena_only;  // a list of these grows only in an arena
    // Moves the element at `src` into uninitialised `dst` and destroys the one at `src`.
    void (*relocate)(void* dst, void* src) noexcept;
    void (*destroy)(void* p) noexcept;
};
using CopyOne = void (*)(void* dst, const void* src);

template <class T>
void relocate_one(void* dst, void* src) noexcept {
    T* s = static_cast<T*>(src);
    ::new (dst) T(std::move(*s));
    s->~T();
}

template <class T>
void copy_one(void* dst, const void* src) {
    ::new (dst) T(*static_cast<const T*>(src));
}

template <class T>
void destroy_one(void* p) noexcept {
    static_cast<T*>(p)->~T();
}

// True for the element types whose lists are kept only in an arena: those for which a function
// kept_in_arena(T*) is declared beside the type (found by argument-dependent lookup, which an
// incomplete type allows), never defined; this deleted one stands for all others.
void kept_in_arena(...) = delete;
template <class T>
inline constexpr bool arena_only = requires(T* p) {
    kept_in_arena(p);
};

// An element kept only in an arena needs no destructor, and moves as its bytes: what a move
// leaves behind is never used again, nor destroyed.
template <class T>
constexpr ElementOps make_ops() {
    if constexpr (arena_only<T>) {
        static_assert(std::is_trivially_destructible_v<T>, "an arena never destroys what it holds");
        return {sizeof(T), true, nullptr, nullptr};
    } else if constexpr (std::is_trivially_copyable_v<T>) {
        return {sizeof(T), false, nullptr, nullptr};
    } else if constexpr (std::is_trivially_destructible_v<T>) {
        return {sizeof(T), false, &relocate_one<T>, nullptr};
    } else {
        return {sizeof(T), false, &relocate_one<T>, &destroy_one<T>};
    }
}

template <class T>
inline constexpr ElementOps ops_of = make_ops<T>();

// Runs of elements: `relocate_run` moves `n` elements into uninitialised `dst` (lower or
// apart), in order, destroying each source; `copy_run` copies them, destroying those it made
// when a copy throws.
void relocate_run(void* dst, void* src, std::size_t n, const ElementOps& ops) noexcept;
void copy_run(void* dst, const void* src, std::size_t n, const ElementOps& ops, CopyOne copy);
void destroy_run(void* p, std::size_t n, const ElementOps& ops) noexcept;

// The buffer a list's elements are still in while one more is made in a fresh buffer.
struct Pending {
    bool fresh = false;  // a fresh buffer was taken; the elements are still in `data`
    void* data = nullptr;
    std::size_t cap = 0;
};

class RawList {
protected:
    RawList() = default;
    explicit RawList(Arena* home) noexcept : arena_(home) {}
    RawList(const RawList&) = delete;
    RawList& operator=(const RawList&) = delete;

    // Room for `n` elements in all; the buffer at least doubles when it moves.
    void reserve_raw(std::size_t n, const ElementOps& ops);
    // A copy of `other`'s elements into this list, which is empty and has no buffer.
    void copy_raw(const RawList& other, const ElementOps& ops, CopyOne copy);
    // Every element destroyed and the buffer freed.
    void release(const ElementOps& ops) noexcept;
    // `n` uninitialised elements at `at`, the ones from `at` on moved up behind them; the
    // caller constructs the gap's elements before anything can throw.
    void* open_gap(std::size_t at, std::size_t n, const ElementOps& ops);
    // The elements [from, to) destroyed, and the ones after them moved down.
    void close_gap(std::size_t from, std::size_t to, const ElementOps& ops) noexcept;
    // Grown to `n` elements, the new ones all bits zero.
    void grow_zeroed(std::size_t n, const ElementOps& ops);
    void steal(RawList& other) noexcept;
    // Appending one element to a full buffer: the slot for it in a fresh buffer, then
    // commit_append once it is made there, or cancel_append when making it throws. The elements
    // stay in `moved_from` until the commit, so an argument that refers to one of them stays
    // valid while the new element is made.
    void* append_slot(Pending& moved_from, const ElementOps& ops);
    void commit_append(const Pending& moved_from, const ElementOps& ops) noexcept;
    void cancel_append(const Pending& moved_from) noexcept;
    [[noreturn]] static void out_of_range();

    void* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t cap_ = 0;
    Arena* arena_ = nullptr;  // where the buffer is, or the heap

private:
    // A buffer for `n` elements from the list's home, and one given back to it.
    void* take(std::size_t n, const ElementOps& ops);
    void give_back(void* p) noexcept;
    // The buffer grown where it stands to `n` elements, when it is the arena's latest.
    bool extend(std::size_t n, const ElementOps& ops) noexcept;
};

// What a list's destruction does: give back its buffer, or nothing where the list is kept only
// in an arena (whose elements need no destructor then, so neither does the list).
template <class T, bool = arena_only<T>>
class ListBase : protected RawList {
protected:
    ListBase() = default;
    explicit ListBase(Arena* home) noexcept : RawList(home) {}
    ListBase(const ListBase&) = delete;
    ListBase& operator=(const ListBase&) = delete;
    ~ListBase() {
        if (data_) release(ops_of<T>);
    }
};

template <class T>
class ListBase<T, true> : protected RawList {
protected:
    ListBase() = default;
    explicit ListBase(Arena* home) noexcept : RawList(home) {}
    ListBase(const ListBase&) = delete;
    ListBase& operator=(const ListBase&) = delete;
};

}  // namespace detail

template <class T>
class List : detail::ListBase<T> {
    using Base = detail::ListBase<T>;
    using Base::append_slot, Base::cancel_append, Base::close_gap, Base::commit_append, Base::copy_raw,
        Base::grow_zeroed, Base::open_gap, Base::out_of_range, Base::release, Base::reserve_raw, Base::steal;
    using Base::arena_, Base::cap_, Base::data_, Base::size_;

public:
    using value_type = T;
    using size_type = std::size_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = T*;
    using const_iterator = const T*;

    List() = default;
    explicit List(Arena& home) noexcept : Base(&home) {}
    List(std::initializer_list<T> init) { append_copies(init.begin(), init.end()); }
    template <class It>
    List(It first, It last) {
        for (; first != last; ++first) emplace_back(*first);
    }
    List(const List& o) : Base(o.arena_) {
        if (o.size_ != 0) copy_raw(o, ops(), copy_of());
    }
    List(List&& o) noexcept { steal(o); }
    // A copy made where this list keeps its elements, or where `o` does.
    List& operator=(const List& o) {
        if (this != &o) {
            List copy(arena_ ? arena_ : o.arena_);
            if (o.size_ != 0) copy.copy_raw(o, ops(), copy_of());
            clear_and_free();
            steal(copy);
        }
        return *this;
    }
    List& operator=(List&& o) noexcept {
        if (this != &o) {
            clear_and_free();
            steal(o);
        }
        return *this;
    }

    void swap(List& o) noexcept {
        List tmp(std::move(o));
        o = std::move(*this);
        *this = std::move(tmp);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const { return cap_; }
    // The arena the elements are in, or null for the heap.
    Arena* arena() const { return arena_; }
    // An empty list whose elements are kept where this one's are.
    List fresh() const noexcept { return List(arena_); }
    // This list, its elements kept in `home` from now on if it has no home yet; a list given
    // its home so is empty.
    List& kept_in(Arena& home) {
        if (!arena_) {
            LOANCAST_CHECK(size_ == 0, "List::kept_in: the list holds elements on the heap");
            clear_and_free();
            arena_ = &home;
        }
        return *this;
    }
    T* data() { return static_cast<T*>(data_); }
    const T* data() const { return static_cast<const T*>(data_); }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    const T* cbegin() const { return data(); }
    const T* cend() const { return data() + size_; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    // Past the end, an internal error (token/check.hpp).
    T& at(std::size_t i) {
        if (i >= size_) out_of_range();
        return data()[i];
    }
    const T& at(std::size_t i) const {
        if (i >= size_) out_of_range();
        return data()[i];
    }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size_ - 1]; }
    const T& back() const { return data()[size_ - 1]; }

    void reserve(std::size_t n) {
        if (n > cap_) reserve_raw(n, ops());
    }
    void clear() noexcept {
        detail::destroy_run(data_, size_, ops());
        size_ = 0;
    }
    // Default elements added, or the last ones dropped, to make `n`.
    void resize(std::size_t n) {
        if (n < size_) {
            erase(begin() + n, end());
            return;
        }
        if constexpr (std::is_arithmetic_v<T>) {
            // All bits zero is a zero of every arithmetic type: one fill, not a call an element.
            grow_zeroed(n, ops());
        } else {
            reserve(n);
            while (size_ < n) emplace_back();
        }
    }
    void pop_back() noexcept {
        --size_;
        data()[size_].~T();
    }

    template <class... A>
    T& emplace_back(A&&... args) {
        detail::Pending moved_from;
        void* slot = size_ < cap_ ? static_cast<void*>(end()) : append_slot(moved_from, ops());
        T* made;
        if constexpr (std::is_nothrow_constructible_v<T, A&&...>) {
            made = ::new (slot) T(std::forward<A>(args)...);
        } else {
            try {
                made = ::new (slot) T(std::forward<A>(args)...);
            } catch (...) {
                cancel_append(moved_from);
                throw;
            }
        }
        if (moved_from.fresh) {
            commit_append(moved_from, ops());
        } else {
            ++size_;
        }
        return *made;
    }
    void push_back(const T& v) { emplace_back(v); }
    void push_back(T&& v) { emplace_back(std::move(v)); }

    T* insert(const T* pos, T v) {
        const auto at = static_cast<std::size_t>(pos - data());
        void* gap = open_gap(at, 1, ops());
        ::new (gap) T(std::move(v));
        return data() + at;
    }
    // The elements become copies of the run [first, last), which may be part of this list.
    void assign(const T* first, const T* last) {
        List run(arena_);
        run.append_copies(first, last);
        clear_and_free();
        steal(run);
    }
    // A copy of the run [first, last), which may be part of this list.
    T* insert(const T* pos, const T* first, const T* last) {
        const auto at = static_cast<std::size_t>(pos - data());
        if (at == size_ && !(first >= begin() && first < end())) {
            reserve(size_ + static_cast<std::size_t>(last - first));
            for (; first != last; ++first) emplace_back(*first);
        } else {
            List run(arena_);
            run.append_copies(first, last);
            void* gap = open_gap(at, run.size_, ops());
            detail::relocate_run(gap, run.data_, run.size_, ops());
            run.size_ = 0;
        }
        return data() + at;
    }
    T* erase(const T* pos) { return erase(pos, pos + 1); }
    T* erase(const T* first, const T* last) {
        const auto from = static_cast<std::size_t>(first - data());
        const auto to = static_cast<std::size_t>(last - data());
        if (from != to) close_gap(from, to, ops());
        return data() + from;
    }

    friend bool operator==(const List& a, const List& b) {
        if (a.size_ != b.size_) return false;
        for (std::size_t i = 0; i < a.size_; ++i) {
            if (!(a[i] == b[i])) return false;
        }
        return true;
    }
    friend bool operator!=(const List& a, const List& b) { return !(a == b); }

private:
    explicit List(Arena* home) noexcept : Base(home) {}

    static detail::CopyOne copy_of() {
        if constexpr (std::is_trivially_copyable_v<T>) {
            return nullptr;
        } else {
            return &detail::copy_one<T>;
        }
    }
    static const detail::ElementOps& ops() {
        static_assert(std::is_nothrow_move_constructible_v<T>, "List<T> moves its elements without a check");
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "List<T> allocates with operator new");
        return detail::ops_of<T>;
    }
    void clear_and_free() noexcept {
        if (data_) release(ops());
    }
    void append_copies(const T* first, const T* last) {
        reserve(static_cast<std::size_t>(last - first));
        for (; first != last; ++first) emplace_back(*first);
    }
};

}  // namespace loancast::token
