/*
 * Allocates a frame's pixels in an anonymous memory file, maps it here and shares it with the
 * compositor as a wl_buffer. The compositor's release event comes back through Released, which
 * clears busy_.
 */
#include "saver/wayland/ShmBuffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "saver/wayland/WaylandError.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    throw WaylandError(std::string("shared memory for a frame: ") + what + ": " +
                       std::strerror(errno));
}

}  // namespace

ShmBuffer::ShmBuffer(wl_shm* shm, int width, int height) : width_(width), height_(height) {
    // Four bytes a pixel with no padding: 1920x1080 gives a stride of 7680 and 8294400 bytes.
    const int stride = width * 4;
    bytes_ = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    const int fd = memfd_create("vorlume-saver", MFD_CLOEXEC);
    if (fd < 0) {
        Fail("memfd_create");
    }
    if (ftruncate(fd, static_cast<off_t>(bytes_)) != 0) {
        close(fd);
        Fail("ftruncate");
    }
    // MAP_SHARED is what lets the compositor see the pixels written here.
    void* mapped = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        close(fd);
        Fail("mmap");
    }
    pixels_ = static_cast<uint32_t*>(mapped);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes_));
    buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the memory; the pool and the descriptor are not needed again.
    wl_shm_pool_destroy(pool);
    close(fd);
    static const wl_buffer_listener listener = {&ShmBuffer::Released};
    // The listener holds this object's address, so the object must stay where it is while the
    // buffer lives.
    wl_buffer_add_listener(buffer_, &listener, this);
}

ShmBuffer::~ShmBuffer() {
    wl_buffer_destroy(buffer_);
    munmap(pixels_, bytes_);
}

void ShmBuffer::Released(void* data, wl_buffer* /*buffer*/) {
    static_cast<ShmBuffer*>(data)->busy_ = false;
}
