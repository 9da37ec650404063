#pragma once
// A block of shared memory that the X server has attached too (MIT-SHM):
// images written into it reach the server without passing through the
// socket.

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>

class SharedSegment {
public:
    explicit SharedSegment(xcb_connection_t* connection) : connection_(connection) {}
    ~SharedSegment();
    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;

    // Whether the server offers shared memory at all.
    static bool Offered(xcb_connection_t* connection);

    // Makes the segment at least `bytes` long (grown in steps, its content
    // then lost); false when the system or the server refuse one, as a
    // server on another machine does.
    bool Reserve(std::size_t bytes);
    // Gives the segment back; the server has read every put sent before.
    void Free();

    uint32_t Id() const { return id_; }
    // Where the next puts are written. Never while marked puts may be unread:
    // the program stops there rather than show part of a newer frame.
    uint8_t* Memory() const;

    // Marks the puts from the segment sent so far: WaitUntilRead returns once
    // the server has read all of them, so that writing the segment again
    // cannot change what they show.
    void MarkPuts();
    void WaitUntilRead();

private:
    xcb_connection_t* connection_;
    uint32_t id_ = 0;  // the server's name for it; 0 when there is none
    uint8_t* memory_ = nullptr;
    std::size_t bytes_ = 0;
    bool marked_ = false;
    xcb_get_input_focus_cookie_t mark_{};
};
