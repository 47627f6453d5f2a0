#include "loancast/capi/stack.hpp"

#if defined(_WIN32)
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <process.h>
#include <windows.h>
#else
#include <pthread.h>
#endif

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

}  // namespace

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
