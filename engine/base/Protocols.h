// Small interfaces that drawable nodes implement besides Node: text holders (labels) and
// textured nodes (sprites). The blend-function interface lives in Types.h.
#pragma once

#include "engine/base/Types.h"

#include <string>

namespace cocos2d {

class Texture2D;

class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const std::string& label) = 0;
    virtual const std::string& getString() const = 0;
};

// A node drawn with one texture and a blend function.
class TextureProtocol : public BlendProtocol {
public:
    virtual Texture2D* getTexture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;
};

} // namespace cocos2d
