// vorlume-test-compositor: the least of a Wayland compositor with layer-shell
// that the saver needs, which asks for frames only as long as it is told to:
// the first N frame callbacks are answered (one each 16 ms), the rest only
// after SIGUSR1. Each commit and each answer is told on standard output as
// "commits C answered A", so that a test can tell whether a client draws
// frames nobody asked for. Buffers are released as soon as they are
// committed, as a compositor that copies shared memory does.
//
//   vorlume-test-compositor SOCKET WIDTH HEIGHT N

#include <wayland-server.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

// NOLINTBEGIN(cppcoreguidelines-macro-usage)
#define namespace name_space
#include "wlr-layer-shell-unstable-v1-server-protocol.h"
#undef namespace
// NOLINTEND(cppcoreguidelines-macro-usage)

namespace {

int width = 0;
int height = 0;
long answerable = 0;  // frame callbacks answered before SIGUSR1
long commits = 0;
long answered = 0;
// Both lists hold plain pointers to resources that libwayland owns; FrameGone takes a pointer out
// when its resource is destroyed.
std::vector<wl_resource*> pendingFrames;    // asked for, not yet committed
std::vector<wl_resource*> committedFrames;  // to be answered
wl_event_source* answerTimer = nullptr;

// Standard output into a pipe is buffered in blocks, so without the flush a waiting test would not
// see the line in time.
void Tell() {
    std::printf("commits %ld answered %ld\n", commits, answered);
    std::fflush(stdout);
}

void Destroy(wl_client* /*client*/, wl_resource* resource) {
    wl_resource_destroy(resource);
}

void Forget(std::vector<wl_resource*>& frames, wl_resource* resource) {
    std::erase(frames, resource);
}

// Destructor of each frame callback, run when AnswerFrames destroys it and also when its client
// goes away. The callback may be in either list, so both are searched; a pointer left behind would
// be answered after it was freed.
void FrameGone(wl_resource* resource) {
    Forget(pendingFrames, resource);
    Forget(committedFrames, resource);
}

// State of one wl_surface, kept as the resource's user data: CreateSurface allocates it and
// SurfaceGone deletes it. A null layer means that the surface has no layer role yet.
struct Surface {
    wl_resource* attached = nullptr;
    wl_resource* layer = nullptr;
    bool configured = false;
};

void SurfaceGone(wl_resource* resource) {
    delete static_cast<Surface*>(wl_resource_get_user_data(resource));
}

// Only remembers the buffer, since an attach takes effect with the next commit. A null buffer is
// valid and leaves Commit nothing to release.
void Attach(wl_client* /*client*/, wl_resource* resource, wl_resource* buffer, int32_t /*x*/,
            int32_t /*y*/) {
    static_cast<Surface*>(wl_resource_get_user_data(resource))->attached = buffer;
}

void Ignore4(wl_client* /*client*/, wl_resource* /*resource*/, int32_t /*a*/, int32_t /*b*/,
             int32_t /*c*/, int32_t /*d*/) {}
void IgnoreRegion(wl_client* /*client*/, wl_resource* /*resource*/, wl_resource* /*region*/) {}
void IgnoreInt(wl_client* /*client*/, wl_resource* /*resource*/, int32_t /*value*/) {}

// The callback gets no answer here: it waits in pendingFrames until a commit moves it to
// committedFrames, where the timer finds it.
void Frame(wl_client* client, wl_resource* /*resource*/, uint32_t id) {
    wl_resource* callback = wl_resource_create(client, &wl_callback_interface, 1, id);
    wl_resource_set_implementation(callback, nullptr, nullptr, &FrameGone);
    pendingFrames.push_back(callback);
}

void Commit(wl_client* /*client*/, wl_resource* resource) {
    auto* surface = static_cast<Surface*>(wl_resource_get_user_data(resource));
    // A layer surface must be configured before it may show a buffer, so the client's first commit
    // carries none and waits for this event. The flag keeps later commits from sending it again.
    if (surface->layer != nullptr && !surface->configured) {
        surface->configured = true;
        zwlr_layer_surface_v1_send_configure(surface->layer, 1, static_cast<uint32_t>(width),
                                             static_cast<uint32_t>(height));
    }
    if (surface->attached != nullptr) {
        wl_buffer_send_release(surface->attached);
        // Cleared so that a later commit without a new attach does not release the same buffer
        // twice.
        surface->attached = nullptr;
    }
    committedFrames.insert(committedFrames.end(), pendingFrames.begin(), pendingFrames.end());
    pendingFrames.clear();
    // Counts commits without a buffer too, such as the one that asks for the configure.
    ++commits;
    Tell();
}

// The offset request came with wl_surface version 5; main offers the compositor at version 4, and
// surfaces inherit that version, so its null entry is never called.
const struct wl_surface_interface surfaceImplementation = {
    .destroy = &Destroy,
    .attach = &Attach,
    .damage = &Ignore4,
    .frame = &Frame,
    .set_opaque_region = &IgnoreRegion,
    .set_input_region = &IgnoreRegion,
    .commit = &Commit,
    .set_buffer_transform = &IgnoreInt,
    .set_buffer_scale = &IgnoreInt,
    .damage_buffer = &Ignore4,
    .offset = nullptr,
};

void CreateSurface(wl_client* client, wl_resource* resource, uint32_t id) {
    wl_resource* surface =
        wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(resource), id);
    wl_resource_set_implementation(surface, &surfaceImplementation, new Surface, &SurfaceGone);
}

void CreateRegion(wl_client* client, wl_resource* /*resource*/, uint32_t id);

const struct wl_region_interface regionImplementation = {
    .destroy = &Destroy, .add = &Ignore4, .subtract = &Ignore4};

void CreateRegion(wl_client* client, wl_resource* /*resource*/, uint32_t id) {
    wl_resource* region = wl_resource_create(client, &wl_region_interface, 1, id);
    wl_resource_set_implementation(region, &regionImplementation, nullptr, nullptr);
}

const struct wl_compositor_interface compositorImplementation = {.create_surface = &CreateSurface,
                                                                 .create_region = &CreateRegion};

void BindCompositor(wl_client* client, void* /*data*/, uint32_t version, uint32_t id) {
    wl_resource* resource =
        wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(resource, &compositorImplementation, nullptr, nullptr);
}

void LayerIgnore2(wl_client* /*client*/, wl_resource* /*resource*/, uint32_t /*a*/,
                  uint32_t /*b*/) {}
void LayerIgnoreU(wl_client* /*client*/, wl_resource* /*resource*/, uint32_t /*value*/) {}
void LayerIgnoreI(wl_client* /*client*/, wl_resource* /*resource*/, int32_t /*value*/) {}
void LayerIgnoreMargin(wl_client* /*client*/, wl_resource* /*resource*/, int32_t /*top*/,
                       int32_t /*right*/, int32_t /*bottom*/, int32_t /*left*/) {}
void LayerIgnorePopup(wl_client* /*client*/, wl_resource* /*resource*/, wl_resource* /*popup*/) {}

// Requests for size, anchor and the like are accepted and dropped: the configure event carries the
// command line's width and height whatever the client asked for.
const struct zwlr_layer_surface_v1_interface layerSurfaceImplementation = {
    .set_size = &LayerIgnore2,
    .set_anchor = &LayerIgnoreU,
    .set_exclusive_zone = &LayerIgnoreI,
    .set_margin = &LayerIgnoreMargin,
    .set_keyboard_interactivity = &LayerIgnoreU,
    .get_popup = &LayerIgnorePopup,
    .ack_configure = &LayerIgnoreU,
    .destroy = &Destroy,
    .set_layer = &LayerIgnoreU,
};

void GetLayerSurface(wl_client* client, wl_resource* resource, uint32_t id, wl_resource* surface,
                     wl_resource* /*output*/, uint32_t /*layer*/, const char* /*name_space*/) {
    wl_resource* layer = wl_resource_create(client, &zwlr_layer_surface_v1_interface,
                                            wl_resource_get_version(resource), id);
    wl_resource_set_implementation(layer, &layerSurfaceImplementation, nullptr, nullptr);
    // Setting the layer is what makes the surface's next commit send the configure event.
    static_cast<Surface*>(wl_resource_get_user_data(surface))->layer = layer;
}

const struct zwlr_layer_shell_v1_interface layerShellImplementation = {
    .get_layer_surface = &GetLayerSurface, .destroy = &Destroy};

void BindLayerShell(wl_client* client, void* /*data*/, uint32_t version, uint32_t id) {
    wl_resource* resource =
        wl_resource_create(client, &zwlr_layer_shell_v1_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(resource, &layerShellImplementation, nullptr, nullptr);
}

void Release(wl_client* /*client*/, wl_resource* resource) {
    wl_resource_destroy(resource);
}

const struct wl_output_interface outputImplementation = {.release = &Release};

// Describes the output as soon as it is bound. The done event goes last because a client such as
// WaylandOutput takes over the scale only when it arrives. The refresh rate is in millihertz, so
// 60000 is 60 Hz.
void BindOutput(wl_client* client, void* /*data*/, uint32_t version, uint32_t id) {
    wl_resource* output =
        wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(output, &outputImplementation, nullptr, nullptr);
    wl_output_send_geometry(output, 0, 0, 0, 0, WL_OUTPUT_SUBPIXEL_UNKNOWN, "test", "test",
                            WL_OUTPUT_TRANSFORM_NORMAL);
    wl_output_send_mode(output, WL_OUTPUT_MODE_CURRENT, width, height, 60000);
    wl_output_send_scale(output, 1);
    wl_output_send_name(output, "TEST-1");
    wl_output_send_done(output);
}

// Timer callback that answers all committed callbacks in one round, as long as rounds are left.
// With N = 2, two rounds are answered and later callbacks stay in committedFrames until AnswerAll
// raises the limit.
int AnswerFrames(void* /*data*/) {
    if (answered < answerable && !committedFrames.empty()) {
        // Goes through a copy, because destroying a callback runs FrameGone, which erases it from
        // committedFrames and would invalidate the loop's iterators.
        for (wl_resource* callback : std::vector<wl_resource*>(committedFrames)) {
            wl_callback_send_done(callback, 0);
            wl_resource_destroy(callback);
        }
        // Counts the round once, however many callbacks it answered.
        ++answered;
        Tell();
    }
    // An event loop timer fires once per arming. It is armed again even when nothing was answered,
    // so that later commits and a raised limit are noticed.
    wl_event_source_timer_update(answerTimer, 16);
    return 0;
}

// The event loop calls this from its dispatch, not from an asynchronous signal handler, so plain
// variables may be changed. Callbacks already waiting are answered at the next timer tick.
int AnswerAll(int /*signal*/, void* /*data*/) {
    answerable = std::numeric_limits<long>::max();
    return 0;
}

// Makes wl_display_run return, so that main goes on to its cleanup.
int End(int /*signal*/, void* data) {
    wl_display_terminate(static_cast<wl_display*>(data));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("usage: vorlume-test-compositor SOCKET WIDTH HEIGHT N\n", stderr);
        return 2;
    }
    // Set before the loop runs, since binding an output and configuring a layer surface send these
    // values. Text that is not a number reads as 0, and an N of 0 holds back every answer until
    // SIGUSR1.
    width = std::atoi(argv[2]);
    height = std::atoi(argv[3]);
    answerable = std::atol(argv[4]);
    wl_display* display = wl_display_create();
    if (wl_display_add_socket(display, argv[1]) != 0) {
        std::fprintf(stderr, "vorlume-test-compositor: cannot make socket %s\n", argv[1]);
        return 1;
    }
    wl_display_init_shm(display);
    wl_global_create(display, &wl_compositor_interface, 4, nullptr, &BindCompositor);
    wl_global_create(display, &zwlr_layer_shell_v1_interface, 3, nullptr, &BindLayerShell);
    // Version 4 is the first in which an output tells its name.
    wl_global_create(display, &wl_output_interface, 4, nullptr, &BindOutput);
    wl_event_loop* loop = wl_display_get_event_loop(display);
    answerTimer = wl_event_loop_add_timer(loop, &AnswerFrames, nullptr);
    wl_event_source_timer_update(answerTimer, 16);
    wl_event_loop_add_signal(loop, SIGUSR1, &AnswerAll, nullptr);
    wl_event_loop_add_signal(loop, SIGTERM, &End, display);
    // Prints "commits 0 answered 0" once the socket and globals exist, so a test can take the
    // first line as the sign that clients may connect.
    Tell();
    wl_display_run(display);
    // Clients go first: destroying their resources runs SurfaceGone and FrameGone while the
    // display still exists.
    wl_display_destroy_clients(display);
    wl_display_destroy(display);
    return 0;
}
