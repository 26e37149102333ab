/*
 * Hands out autoreleased byte blocks, which a keeper must retain, and releases them with free to
 * match malloc.
 */
#include "platform/enginefiles/CCData.h"

#include <cstdlib>

namespace qvutil {

CCData* CCData::create(int size, unsigned char* bytes)
{
    auto* data = new CCData(size, bytes);
    data->autorelease();
    return data;
}

CCData::~CCData()
{
    std::free(m_bytes);
    m_bytes = nullptr;
    m_size = 0;
}

} // namespace qvutil
