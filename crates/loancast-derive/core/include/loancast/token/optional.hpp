// A value that may be absent, for the core's own types.
//
// std::optional layers its storage in four or five class templates (payload, base, storage and
// the triviality specialisations), and at the optimisation level the core is built with (-Og)
// every layer's members are functions of their own: some fifteen for each type held, for some
// forty types. Optional<T> is one class with the members the core uses, the same meaning as
// std::optional's, and a trivially copyable storage where T is trivially copyable.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

namespace loancast::token {

// The absent value, as in `Optional<T> x = nullopt;`.
struct Nullopt {
    explicit constexpr Nullopt(int) {}
};
inline constexpr Nullopt nullopt{0};

namespace detail {

// The bytes of a T that may not be there: a union, whose destruction is the holder's.
template <class T, bool = std::is_trivially_destructible_v<T>>
union OptionalSlot {
    OptionalSlot() noexcept {}
    T value;
};
template <class T>
union OptionalSlot<T, false> {
    OptionalSlot() noexcept {}
    ~OptionalSlot() {}
    T value;
};

// The storage of an Optional whose T has copies and moves of its own; its destruction is
// DestroyingStorage's, for a T that has one.
template <class T>
class OptionalStorage {
public:
    OptionalStorage() noexcept {}
    OptionalStorage(const OptionalStorage& o) {
        if (o.has_) construct(o.slot_.value);
    }
    OptionalStorage(OptionalStorage&& o) noexcept {
        if (o.has_) construct(std::move(o.slot_.value));
    }
    OptionalStorage& operator=(const OptionalStorage& o) {
        if (this == &o) return *this;
        if (has_ && o.has_) {
            slot_.value = o.slot_.value;
        } else if (o.has_) {
            construct(o.slot_.value);
        } else {
            reset();
        }
        return *this;
    }
    OptionalStorage& operator=(OptionalStorage&& o) noexcept {
        if (this == &o) return *this;
        if (has_ && o.has_) {
            slot_.value = std::move(o.slot_.value);
        } else if (o.has_) {
            construct(std::move(o.slot_.value));
        } else {
            reset();
        }
        return *this;
    }
    void reset() noexcept {
        if (has_) {
            slot_.value.~T();
            has_ = false;
        }
    }

protected:
    template <class... A>
    void construct(A&&... a) {
        ::new (static_cast<void*>(&slot_.value)) T(std::forward<A>(a)...);
        has_ = true;
    }

    OptionalSlot<T> slot_;
    bool has_ = false;
};

// The storage of an Optional whose T is trivially copyable: copied as bytes, never destroyed.
template <class T>
class TrivialOptionalStorage {
public:
    TrivialOptionalStorage() noexcept {}

    void reset() noexcept { has_ = false; }

protected:
    template <class... A>
    void construct(A&&... a) {
        ::new (static_cast<void*>(&slot_.value)) T(std::forward<A>(a)...);
        has_ = true;
    }

    OptionalSlot<T> slot_;
    bool has_ = false;
};

template <class T>
class DestroyingStorage : public OptionalStorage<T> {
public:
    DestroyingStorage() = default;
    DestroyingStorage(const DestroyingStorage&) = default;
    DestroyingStorage(DestroyingStorage&&) noexcept = default;
    DestroyingStorage& operator=(const DestroyingStorage&) = default;
    DestroyingStorage& operator=(DestroyingStorage&&) noexcept = default;
    ~DestroyingStorage() { this->reset(); }
};

template <class T>
using OptionalBase = std::conditional_t<
    std::is_trivially_copyable_v<T>, TrivialOptionalStorage<T>,
    std::conditional_t<std::is_trivially_destructible_v<T>, OptionalStorage<T>, DestroyingStorage<T>>>;

}  // namespace detail

template <class T>
class Optional : public detail::OptionalBase<T> {
    using Base = detail::OptionalBase<T>;

public:
    using value_type = T;

    Optional() noexcept = default;
    Optional(Nullopt) noexcept {}
    template <class U = T>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Optional>) &&
        (!std::is_same_v<std::remove_cvref_t<U>, Nullopt>)&&std::is_constructible_v<T, U&&> Optional(U&& v) {
        this->construct(std::forward<U>(v));
    }

    Optional& operator=(Nullopt) noexcept {
        this->reset();
        return *this;
    }
    template <class U = T>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Optional>) &&
        (!std::is_same_v<std::remove_cvref_t<U>, Nullopt>)&&std::is_constructible_v<T, U&&> Optional&
        operator=(U&& v) {
        if (this->has_) {
            this->slot_.value = std::forward<U>(v);
        } else {
            this->construct(std::forward<U>(v));
        }
        return *this;
    }

    template <class... A>
    T& emplace(A&&... a) {
        this->reset();
        this->construct(std::forward<A>(a)...);
        return this->slot_.value;
    }

    bool has_value() const noexcept { return this->has_; }
    explicit operator bool() const noexcept { return this->has_; }

    T& operator*() noexcept { return this->slot_.value; }
    const T& operator*() const noexcept { return this->slot_.value; }
    T* operator->() noexcept { return &this->slot_.value; }
    const T* operator->() const noexcept { return &this->slot_.value; }

    template <class U>
    T value_or(U&& fallback) const& {
        return this->has_ ? this->slot_.value : static_cast<T>(std::forward<U>(fallback));
    }
};

// A list of Optionals is no list of nodes, whatever they hold: it may be kept on the heap
// (list.hpp, detail::arena_only).
template <class T>
void kept_in_arena(Optional<T>*) = delete;

}  // namespace loancast::token
