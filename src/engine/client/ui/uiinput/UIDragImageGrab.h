// UIDragImageGrab: an element whose drag image is not a copy of itself (its Recreate makes the
// image from one of its children, say) answers this as well, so that the image hangs under the
// pointer at the right point. The input router hands it the pointer's offset in the dragged
// element once the image is made, and the element turns that into the offset in the image.
#pragma once

#include <cstdint>

class UIDragImageGrab {
public:
    virtual void MoveGrabIntoImage(std::int32_t& grabX, std::int32_t& grabY) const = 0;

protected:
    ~UIDragImageGrab() = default;
};
