#include "platform/SharedSegment.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <QtGlobal>
#include <cstdint>
#include <cstdlib>

namespace {

// Segments grow in steps of this, so that a scene's sizes share them.
constexpr std::size_t SegmentStep = std::size_t{256} * 1024;

}  // namespace

SharedSegment::~SharedSegment() {
    Free();
}

bool SharedSegment::Offered(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    return shm != nullptr && shm->present != 0;
}

bool SharedSegment::Reserve(std::size_t bytes) {
    if (memory_ != nullptr && bytes_ >= bytes) {
        return true;
    }
    Free();
    const std::size_t size = (bytes + SegmentStep - 1) / SegmentStep * SegmentStep;
    const int key = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (key < 0) {
        return false;
    }
    void* memory = shmat(key, nullptr, 0);
    if (reinterpret_cast<intptr_t>(memory) == -1) {  // shmat's failure
        shmctl(key, IPC_RMID, nullptr);
        return false;
    }
    // One reply per new segment: a server on another machine cannot attach it.
    const uint32_t id = xcb_generate_id(connection_);
    xcb_generic_error_t* error =
        xcb_request_check(connection_, xcb_shm_attach_checked(connection_, id, key, 0));
    // Gone from the system once both sides have let go, even after a crash.
    shmctl(key, IPC_RMID, nullptr);
    if (error != nullptr) {
        std::free(error);
        shmdt(memory);
        return false;
    }
    id_ = id;
    memory_ = static_cast<uint8_t*>(memory);
    bytes_ = size;
    return true;
}

void SharedSegment::Free() {
    if (marked_) {
        xcb_discard_reply(connection_, mark_.sequence);
        marked_ = false;
    }
    if (memory_ == nullptr) {
        return;
    }
    // The server reads every put sent before the detach first.
    xcb_shm_detach(connection_, id_);
    shmdt(memory_);
    id_ = 0;
    memory_ = nullptr;
    bytes_ = 0;
}

uint8_t* SharedSegment::Memory() const {
    if (marked_) {
        qFatal("SharedSegment: written before the server read the marked puts");
    }
    return memory_;
}

void SharedSegment::MarkPuts() {
    if (marked_) {
        xcb_discard_reply(connection_, mark_.sequence);
    }
    // Any request with a reply will do: the server answers it only after
    // every request before it.
    mark_ = xcb_get_input_focus(connection_);
    marked_ = true;
}

void SharedSegment::WaitUntilRead() {
    if (!marked_) {
        return;
    }
    std::free(xcb_get_input_focus_reply(connection_, mark_, nullptr));
    marked_ = false;
}
