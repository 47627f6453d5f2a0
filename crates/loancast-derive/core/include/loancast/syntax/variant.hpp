// A tagged union for syntax nodes. std::variant's machinery (visitation tables, triviality
// layers, converting constructors) costs seconds of compile time across the node types; this
// one instantiates little. Nodes are kept in the call's arena and need no destructor, so
// neither does a OneOf: its alternatives must be trivially destructible. Each operation (copy, move,
// destruction, a visit) is one switch over the index: at -Og, where nothing small is inlined, a table of
// per-alternative functions would cost a compiled function per alternative and per visit, the switch only its
// cases.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "loancast/token/check.hpp"

// The cases of a switch over a OneOf's index, CASE(I) for every index a OneOf can have; CASE
// does nothing where I is past the last alternative.
// clang-format off
#define LOANCAST_ONEOF_SWITCH(index, CASE)                                                 \
    switch (index) {                                                                       \
        CASE(0) CASE(1) CASE(2) CASE(3) CASE(4) CASE(5) CASE(6) CASE(7)                    \
        CASE(8) CASE(9) CASE(10) CASE(11) CASE(12) CASE(13) CASE(14) CASE(15)              \
        CASE(16) CASE(17) CASE(18) CASE(19) CASE(20) CASE(21) CASE(22) CASE(23)            \
        CASE(24) CASE(25) CASE(26) CASE(27) CASE(28) CASE(29) CASE(30) CASE(31)            \
        default: break;                                                                    \
    }
// clang-format on

namespace loancast::syntax {

// The empty alternative (path arguments that are not written).
struct Monostate {};

namespace detail {
template <class T, class... Ts>
inline constexpr std::size_t index_of = 0;
template <class T, class U, class... Ts>
inline constexpr std::size_t index_of<T, U, Ts...> = std::is_same_v<T, U> ? 0 : 1 + index_of<T, Ts...>;

template <class... Ts>
inline constexpr std::size_t max_size = 0;
template <class T, class... Ts>
inline constexpr std::size_t max_size<T, Ts...> = sizeof(T) > max_size<Ts...> ? sizeof(T) : max_size<Ts...>;
template <class... Ts>
inline constexpr std::size_t max_align = 1;
template <class T, class... Ts>
inline constexpr std::size_t max_align<T, Ts...> = alignof(T) > max_align<Ts...> ? alignof(T)
                                                                                 : max_align<Ts...>;

template <class T, class...>
struct First {
    using type = T;
};

// The type at position I of the pack.
template <std::size_t I, class T, class... Ts>
struct Nth {
    using type = typename Nth<I - 1, Ts...>::type;
};
template <class T, class... Ts>
struct Nth<0, T, Ts...> {
    using type = T;
};
}  // namespace detail

// Holds exactly one of `Ts`; a default-constructed one holds the first.
template <class... Ts>
class OneOf {
    static_assert(sizeof...(Ts) <= 32, "LOANCAST_ONEOF_SWITCH has 32 cases");
    static_assert((std::is_trivially_destructible_v<Ts> && ...), "a OneOf's alternatives need no destructor");
    using First = typename detail::First<Ts...>::type;

public:
    template <class T>
    static constexpr bool holds = (std::is_same_v<T, Ts> || ...);
    template <class T>
    static constexpr std::size_t index_of = detail::index_of<T, Ts...>;
    static constexpr std::size_t size = sizeof...(Ts);

    OneOf() noexcept(std::is_nothrow_default_constructible_v<First>) : index_(0) { ::new (buf_) First(); }
    template <class T, class D = std::decay_t<T>>
    requires holds<D> OneOf(T&& v) : index_(static_cast<std::uint8_t>(detail::index_of<D, Ts...>)) {
        ::new (buf_) D(std::forward<T>(v));
    }
    OneOf(const OneOf& o) : index_(o.index_) {
#define LOANCAST_ONEOF_CASE(I)                                            \
    case I:                                                               \
        if constexpr (I < size) ::new (buf_) At<I>(*o.template alt<I>()); \
        break;
        LOANCAST_ONEOF_SWITCH(index_, LOANCAST_ONEOF_CASE)
#undef LOANCAST_ONEOF_CASE
    }
    OneOf(OneOf&& o) noexcept : index_(o.index_) { move_from(o); }
    OneOf& operator=(const OneOf& o) {
        if (this != &o) *this = OneOf(o);
        return *this;
    }
    OneOf& operator=(OneOf&& o) noexcept {
        if (this != &o) {
            index_ = o.index_;
            move_from(o);
        }
        return *this;
    }
    // The new value is made before the held one is overwritten (it may be part of it, or its
    // copy may throw), then moved into place.
    template <class T, class D = std::decay_t<T>>
    requires holds<D> OneOf& operator=(T&& v) {
        D made(std::forward<T>(v));
        ::new (buf_) D(std::move(made));
        index_ = static_cast<std::uint8_t>(index_of<D>);
        return *this;
    }

    // The held value replaced by a default-constructed T, to be filled in place: no node is
    // built aside and moved in, and no destructor waits for it at the caller.
    template <class T>
    requires holds<T> T& emplace() noexcept {
        static_assert(std::is_nothrow_default_constructible_v<T>);
        T* made = ::new (buf_) T();
        index_ = static_cast<std::uint8_t>(index_of<T>);
        return *made;
    }

    std::size_t index() const { return index_; }

    template <class T>
    T* get_if() {
        static_assert(holds<T>, "not an alternative of this OneOf");
        return index_ == detail::index_of<T, Ts...> ? std::launder(reinterpret_cast<T*>(buf_)) : nullptr;
    }
    template <class T>
    const T* get_if() const {
        static_assert(holds<T>, "not an alternative of this OneOf");
        return index_ == detail::index_of<T, Ts...> ? std::launder(reinterpret_cast<const T*>(buf_))
                                                    : nullptr;
    }

    // The alternative T where the caller has just switched on the index and knows it is held:
    // no test, for the dispatch switches of the traversals.
    template <class T>
    T& held() noexcept {
        static_assert(holds<T>, "not an alternative of this OneOf");
        return *std::launder(reinterpret_cast<T*>(buf_));
    }
    template <class T>
    const T& held() const noexcept {
        static_assert(holds<T>, "not an alternative of this OneOf");
        return *std::launder(reinterpret_cast<const T*>(buf_));
    }

    // Calls `f` with the alternative held; every alternative must give the same result type.
    template <class F>
    decltype(auto) visit(F&& f) {
        return visit_in(*this, f);
    }
    template <class F>
    decltype(auto) visit(F&& f) const {
        return visit_in(*this, f);
    }

private:
    template <std::size_t I>
    using At = typename detail::Nth<I, Ts...>::type;

    template <std::size_t I>
    At<I>* alt() {
        return std::launder(reinterpret_cast<At<I>*>(buf_));
    }
    template <std::size_t I>
    const At<I>* alt() const {
        return std::launder(reinterpret_cast<const At<I>*>(buf_));
    }

    // The switch of both visits; `self` is this OneOf, const or not.
    template <class Self, class F>
    static decltype(auto) visit_in(Self& self, F& f) {
        using Held = std::conditional_t<std::is_const_v<Self>, const First&, First&>;
        using R = decltype(f(std::declval<Held>()));
#define LOANCAST_ONEOF_CASE(I)                                                     \
    case I:                                                                        \
        if constexpr (I < size) return static_cast<R>(f(*self.template alt<I>())); \
        break;
        LOANCAST_ONEOF_SWITCH(self.index_, LOANCAST_ONEOF_CASE)
#undef LOANCAST_ONEOF_CASE
        __builtin_unreachable();
    }

    void move_from(OneOf& o) noexcept {
#define LOANCAST_ONEOF_CASE(I)                                                       \
    case I:                                                                          \
        if constexpr (I < size) ::new (buf_) At<I>(std::move(*o.template alt<I>())); \
        break;
        LOANCAST_ONEOF_SWITCH(index_, LOANCAST_ONEOF_CASE)
#undef LOANCAST_ONEOF_CASE
    }
    alignas(detail::max_align<Ts...>) unsigned char buf_[detail::max_size<Ts...>];
    std::uint8_t index_;
};

template <class T, class... Ts>
T* get_if(OneOf<Ts...>* v) {
    return v->template get_if<T>();
}
template <class T, class... Ts>
const T* get_if(const OneOf<Ts...>* v) {
    return v->template get_if<T>();
}
template <class T, class... Ts>
bool holds_alternative(const OneOf<Ts...>& v) {
    return v.template get_if<T>() != nullptr;
}
// The alternative the caller knows is held.
template <class T, class... Ts>
T& get(OneOf<Ts...>& v) {
    LOANCAST_CHECK(v.template get_if<T>(), "syntax::get: the node holds another alternative");
    return *v.template get_if<T>();
}
template <class T, class... Ts>
const T& get(const OneOf<Ts...>& v) {
    LOANCAST_CHECK(v.template get_if<T>(), "syntax::get: the node holds another alternative");
    return *v.template get_if<T>();
}
template <class F, class... Ts>
decltype(auto) visit(F&& f, OneOf<Ts...>& v) {
    return v.visit(std::forward<F>(f));
}
template <class F, class... Ts>
decltype(auto) visit(F&& f, const OneOf<Ts...>& v) {
    return v.visit(std::forward<F>(f));
}

// Ties a hand-written kind enum to the order of a OneOf: true when every alternative is listed,
// in order, each with the kind whose value is its index.
//   static_assert(alternatives_are<decltype(X::value), A, B>(Kind::a, Kind::b));
template <class V, class... Ts, class... Ks>
constexpr bool alternatives_are(Ks... kinds) {
    static_assert(sizeof...(Ts) == sizeof...(Ks));
    std::size_t i = 0;
    bool ok = V::size == sizeof...(Ts);
    ((ok = ok && V::template index_of<Ts> == i && static_cast<std::size_t>(kinds) == i, ++i), ...);
    return ok;
}

}  // namespace loancast::syntax
