/*
 * Runs a function on a thread with a stack of the requested size and waits for its result, so the
 * caller sees an ordinary blocking call.
 */
#include "platform/LargeStack.h"

#include <pthread.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>

namespace {
struct ThreadCall {
    const std::function<int()>* body;
    int result;
};

void* RunCall(void* argument) {
    auto* call = static_cast<ThreadCall*>(argument);
    call->result = (*call->body)();
    return nullptr;
}
}  // namespace

int RunWithLargeStack(const std::function<int()>& body, std::size_t stackBytes) {
    // Reserved, not committed: pages are only backed as deep nesting touches them.
    void* stack = mmap(nullptr, stackBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) {
        // Without the mapping the body still runs, on the caller's own stack.
        return body();
    }

    // Lives in this frame, which the join below keeps in place until the thread is done.
    ThreadCall call{&body, 0};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, stack, stackBytes);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, RunCall, &call) == 0;
    pthread_attr_destroy(&attributes);
    if (started) {
        pthread_join(thread, nullptr);
    } else {
        call.result = body();
    }
    // Only after the join, as the thread runs on this memory.
    munmap(stack, stackBytes);
    return call.result;
}
