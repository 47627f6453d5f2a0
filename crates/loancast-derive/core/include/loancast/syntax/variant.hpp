// A tagged union for syntax nodes. std::variant's machinery (visitation tables, triviality
// layers, converting constructors) costs seconds of compile time across the node types; this
// one dispatches through small function tables and instantiates little.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "loancast/token/check.hpp"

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

template <class T>
void copy_to(void* dst, const void* src) {
    ::new (dst) T(*static_cast<const T*>(src));
}
template <class T>
void move_to(void* dst, void* src) noexcept {
    ::new (dst) T(std::move(*static_cast<T*>(src)));
}
template <class T>
void destroy(void* p) noexcept {
    static_cast<T*>(p)->~T();
}
}  // namespace detail

// Holds exactly one of `Ts`; a default-constructed one holds the first.
template <class... Ts>
class OneOf {
    static_assert(sizeof...(Ts) < 255);
    using First = typename detail::First<Ts...>::type;

public:
    template <class T>
    static constexpr bool holds = (std::is_same_v<T, Ts> || ...);
    template <class T>
    static constexpr std::size_t index_of = detail::index_of<T, Ts...>;
    static constexpr std::size_t size = sizeof...(Ts);

    OneOf() : index_(0) { ::new (buf_) First(); }
    template <class T, class D = std::decay_t<T>>
    requires holds<D> OneOf(T&& v) : index_(static_cast<std::uint8_t>(detail::index_of<D, Ts...>)) {
        ::new (buf_) D(std::forward<T>(v));
    }
    OneOf(const OneOf& o) : index_(o.index_) { copiers[o.slot()](buf_, o.buf_); }
    OneOf(OneOf&& o) noexcept : index_(o.index_) { movers[o.slot()](buf_, o.buf_); }
    OneOf& operator=(const OneOf& o) {
        if (this != &o) *this = OneOf(o);
        return *this;
    }
    OneOf& operator=(OneOf&& o) noexcept {
        if (this != &o) {
            destroyers[slot()](buf_);
            index_ = o.index_;
            movers[o.slot()](buf_, o.buf_);
        }
        return *this;
    }
    template <class T, class D = std::decay_t<T>>
    requires holds<D> OneOf& operator=(T&& v) { return *this = OneOf(std::forward<T>(v)); }
    ~OneOf() { destroyers[slot()](buf_); }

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

    // Calls `f` with the alternative held; every alternative must give the same result type.
    template <class F>
    decltype(auto) visit(F&& f) {
        using R = decltype(f(std::declval<First&>()));
        static constexpr R (*table[])(
            F&, void*) = {+[](F& g, void* p) -> R { return g(*static_cast<Ts*>(p)); }...};
        return table[slot()](f, buf_);
    }
    template <class F>
    decltype(auto) visit(F&& f) const {
        using R = decltype(f(std::declval<const First&>()));
        static constexpr R (*table[])(
            F&, const void*) = {+[](F& g, const void* p) -> R { return g(*static_cast<const Ts*>(p)); }...};
        return table[slot()](f, buf_);
    }

private:
    // The index, with its range made known to the optimiser (g++ warns of out-of-bounds table
    // reads on paths it cannot rule out otherwise).
    std::size_t slot() const {
        if (index_ >= sizeof...(Ts)) __builtin_unreachable();
        return index_;
    }

    static constexpr void (*copiers[])(void*, const void*) = {&detail::copy_to<Ts>...};
    static constexpr void (*movers[])(void*, void*) noexcept = {&detail::move_to<Ts>...};
    static constexpr void (*destroyers[])(void*) noexcept = {&detail::destroy<Ts>...};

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
