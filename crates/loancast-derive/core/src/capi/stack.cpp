#include "loancast/capi/stack.hpp"

#if defined(_WIN32)
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <process.h>
#include <windows.h>
#else
#include <pthread.h>
#endif

#include <cstdint>

namespace loancast {
namespace {

struct Work {
    void (*work)(void*);
    void* context;
};

#if defined(_WIN32)
unsigned __stdcall thread_main(void* arg) {
    auto* w = static_cast<Work*>(arg);
    w->work(w->context);
    return 0;
}
#else
void* thread_main(void* arg) {
    auto* w = static_cast<Work*>(arg);
    w->work(w->context);
    return nullptr;
}
#endif

// Room kept free below the caller's frame: signal handlers, the guard area, the system's own use.
constexpr std::size_t stack_margin = 64 * 1024;

std::size_t left_above(std::uintptr_t low) noexcept {
    int here = 0;
    const auto sp = reinterpret_cast<std::uintptr_t>(&here);
    return sp > low + stack_margin ? sp - low - stack_margin : 0;
}

}  // namespace

std::size_t stack_left() noexcept {
#if defined(_WIN32)
    // The stack is one reservation: its base is the lowest address the stack may grow to.
    MEMORY_BASIC_INFORMATION region{};
    if (VirtualQuery(&region, &region, sizeof region) == 0) return 0;
    return left_above(reinterpret_cast<std::uintptr_t>(region.AllocationBase));
#elif defined(__APPLE__)
    const auto top = reinterpret_cast<std::uintptr_t>(pthread_get_stackaddr_np(pthread_self()));
    return left_above(top - pthread_get_stacksize_np(pthread_self()));
#elif defined(__GLIBC__) || defined(__BIONIC__)
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
    void* low = nullptr;
    std::size_t size = 0;
    std::size_t guard = 0;
    const bool known =
        pthread_attr_getstack(&attr, &low, &size) == 0 && pthread_attr_getguardsize(&attr, &guard) == 0;
    pthread_attr_destroy(&attr);
    // glibc leaves the guard out of the stack it reports, other libraries may not.
    return known ? left_above(reinterpret_cast<std::uintptr_t>(low) + guard) : 0;
#else
    return 0;
#endif
}

bool run_on_own_stack(std::size_t bytes, void (*work)(void*), void* context) noexcept {
    Work w{work, context};
#if defined(_WIN32)
    // Reserved, not committed: the pages come as the work reaches them.
    const auto handle = _beginthreadex(nullptr, static_cast<unsigned>(bytes), thread_main, &w,
                                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (handle == 0) return false;
    WaitForSingleObject(reinterpret_cast<HANDLE>(handle), INFINITE);
    CloseHandle(reinterpret_cast<HANDLE>(handle));
    return true;
#else
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_t thread;
    const bool made =
        pthread_attr_setstacksize(&attr, bytes) == 0 && pthread_create(&thread, &attr, thread_main, &w) == 0;
    pthread_attr_destroy(&attr);
    if (!made) return false;
    pthread_join(thread, nullptr);
    return true;
#endif
}

}  // namespace loancast
