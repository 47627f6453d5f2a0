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

// The storage of an Optional whose T has copies, moves and destruction of its own.
template <class T>
class OptionalStorage {
public:
    OptionalStorage() noexcept {}
    OptionalStorage(const OptionalStorage& o) {
        if (o.has_) construct(o.value_);
    }
    OptionalStorage(OptionalStorage&& o) noexcept {
        if (o.has_) construct(std::move(o.value_));
    }
    OptionalStorage& operator=(const OptionalStorage& o) {
        if (this == &o) return *this;
        if (has_ && o.has_) {
            value_ = o.value_;
        } else if (o.has_) {
            construct(o.value_);
        } else {
            reset();
        }
        return *this;
    }
    OptionalStorage& operator=(OptionalStorage&& o) noexcept {
        if (this == &o) return *this;
        if (has_ && o.has_) {
            value_ = std::move(o.value_);
        } else if (o.has_) {
            construct(std::move(o.value_));
        } else {
            reset();
        }
        return *this;
    }
    ~OptionalStorage() { reset(); }

    void reset() noexcept {
        if (has_) {
            value_.~T();
            has_ = false;
        }
    }

protected:
    template <class... A>
    void construct(A&&... a) {
        ::new (static_cast<void*>(&value_)) T(std::forward<A>(a)...);
        has_ = true;
    }

    union {
        T value_;
    };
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
        ::new (static_cast<void*>(&value_)) T(std::forward<A>(a)...);
        has_ = true;
    }

    union {
        T value_;
    };
    bool has_ = false;
};

template <class T>
using OptionalBase =
    std::conditional_t<std::is_trivially_copyable_v<T>, TrivialOptionalStorage<T>, OptionalStorage<T>>;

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
            this->value_ = std::forward<U>(v);
        } else {
            this->construct(std::forward<U>(v));
        }
        return *this;
    }

    template <class... A>
    T& emplace(A&&... a) {
        this->reset();
        this->construct(std::forward<A>(a)...);
        return this->value_;
    }

    bool has_value() const noexcept { return this->has_; }
    explicit operator bool() const noexcept { return this->has_; }

    T& operator*() noexcept { return this->value_; }
    const T& operator*() const noexcept { return this->value_; }
    T* operator->() noexcept { return &this->value_; }
    const T* operator->() const noexcept { return &this->value_; }

    template <class U>
    T value_or(U&& fallback) const& {
        return this->has_ ? this->value_ : static_cast<T>(std::forward<U>(fallback));
    }
};

}  // namespace loancast::token
