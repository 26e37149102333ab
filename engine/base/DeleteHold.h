// A scope in which objects losing their last reference are kept: while a hold is open on a thread,
// a Ref whose count reaches zero there is deleted only when the last open hold on that thread
// closes. Holds nest. The director holds over a frame's visit and render, and so does every other
// visit and render outside the frame (the map drawn into the save thumbnail), since render commands
// point into the nodes that queued them: a node that loses its last reference in between (taken
// out of the tree by a layout or a callback after it queued its drawing) outlives the commands.
#pragma once

namespace cocos2d {

class Ref;

class DeleteHold {
public:
    DeleteHold();
    ~DeleteHold();
    DeleteHold(const DeleteHold&) = delete;
    DeleteHold& operator=(const DeleteHold&) = delete;

    // For Ref::release, when the object's count has reached zero: true when a hold is open on this
    // thread, which then takes the last reference (the caller sets the count back to one).
    static bool keep(Ref* object);
};

} // namespace cocos2d
