#include "engine/base/DeleteHold.h"

#include "engine/base/Ref.h"

#include <vector>

namespace cocos2d {

namespace {

struct HoldState {
    int depth = 0;
    std::vector<Ref*> kept;
};

thread_local HoldState t_hold;

} // namespace

DeleteHold::DeleteHold()
{
    ++t_hold.depth;
}

DeleteHold::~DeleteHold()
{
    HoldState& hold = t_hold;
    if (--hold.depth > 0) {
        return;
    }
    // The hold lets go of its references: the objects go, and what they let go in their
    // destructors goes at once, no hold being open. One taken up again meanwhile lives on.
    while (!hold.kept.empty()) {
        std::vector<Ref*> kept;
        kept.swap(hold.kept);
        for (Ref* object : kept) {
            object->release();
        }
    }
}

bool DeleteHold::keep(Ref* object)
{
    HoldState& hold = t_hold;
    if (hold.depth == 0) {
        return false;
    }
    hold.kept.push_back(object);
    return true;
}

} // namespace cocos2d
