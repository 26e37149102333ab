// A reference-counted block of bytes, the payload of native messages and downloads. It owns a
// block allocated with malloc and frees it when the last reference goes.
#pragma once

#include "engine/base/Ref.h"

namespace qvutil {

class CCData : public cocos2d::Ref {
public:
    // Takes ownership of a malloc'ed block (null with size 0 for an empty one).
    CCData(int size, unsigned char* bytes) : m_size(size), m_bytes(bytes) {}
    // A new autoreleased object owning the block.
    static CCData* create(int size, unsigned char* bytes);
    ~CCData() override;

    int getSize() const { return m_size; }
    unsigned char* getBytes() const { return m_bytes; }

private:
    int m_size = 0;
    unsigned char* m_bytes = nullptr;
};

} // namespace qvutil
