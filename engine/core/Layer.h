// A full-window node: positioned by its bottom-left corner (the anchor is ignored for position)
// and sized to the window by init.
#pragma once

#include "engine/core/Node.h"

namespace cocos2d {

class Layer : public Node {
public:
    static Layer* create();

    bool init() override;
    std::string getDescription() const override;

protected:
    Layer();
    ~Layer() override;
};

} // namespace cocos2d
