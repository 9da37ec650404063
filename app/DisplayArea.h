#pragma once
// The display area as the window's logic uses it. The platform attaches the
// real display; until then, and without one, nothing can be drawn and the
// area has no size.

#include "app/Controls.h"
#include "core/ColourPlanes.h"
#include "core/FrameChanges.h"
#include "core/TDIB.h"

// What a display area offers: the platform implements it.
class DisplayPort {
public:
    virtual ~DisplayPort() = default;
    // Set up, not shut down, and with a back buffer.
    virtual bool CanDraw() const = 0;
    // Replaces the back buffer by the image; raises an error when it cannot.
    // `changes` tells, where its drawing knew, what changed in the image
    // since it held other content (FrameChanges::Unknown() otherwise): a
    // display that keeps what the screen shows may spare comparing by it,
    // any other ignores it.
    virtual void PutImage(const TDIB& image, const FrameChanges& changes) = 0;
    // The same for a colour image: its planes as red, green and blue.
    virtual void PutImage(const ColourPlanes& image, const FrameChanges& changes) = 0;
    // Waits for the vertical blank, then shows the back buffer centred.
    virtual void Flip() = 0;
    // The area's size in image pixels.
    virtual int DisplayWidth() const = 0;
    virtual int DisplayHeight() const = 0;
};

class DisplayArea : public TComponent {
public:
    void Attach(DisplayPort* port) { port_ = port; }

    // The attached display when it can draw now, otherwise null.
    DisplayPort* Drawing() { return port_ != nullptr && port_->CanDraw() ? port_ : nullptr; }
    int DisplayWidth() const { return port_ != nullptr ? port_->DisplayWidth() : 0; }
    int DisplayHeight() const { return port_ != nullptr ? port_->DisplayHeight() : 0; }

private:
    DisplayPort* port_ = nullptr;
};
