// Plain value types shared by the node tree and the renderer: colours, blend functions and the
// vertex layouts handed to GL (their sizes are fixed: game code builds vertex arrays by hand).
#pragma once

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

#include <cstdint>

namespace cocos2d {

// Forward declarations let Color3B take the wider colours by reference before their definitions;
// they cannot be passed by value or read inline until both structs are complete.
struct Color4B;
struct Color4F;

struct Color3B {
    Color3B() = default;
    Color3B(uint8_t r, uint8_t g, uint8_t b) : r(r), g(g), b(b) {}
    // Explicit, as Color3B has no alpha field: turning a wider colour into one loses information,
    // so the caller has to spell it out.
    explicit Color3B(const Color4B& color);
    explicit Color3B(const Color4F& color);

    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
    bool equals(const Color3B& o) const { return *this == o; }

    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    static const Color3B WHITE;
    static const Color3B YELLOW;
    static const Color3B BLUE;
    static const Color3B GREEN;
    static const Color3B RED;
    static const Color3B MAGENTA;
    static const Color3B BLACK;
    static const Color3B ORANGE;
    static const Color3B GRAY;
};

// A default Color4B is transparent black, since alpha starts at 0. Converting from Color3B gives
// alpha 255 unless told otherwise, so Color4B(Color3B()) is opaque black and the two compare
// unequal.
struct Color4B {
    Color4B() = default;
    Color4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : r(r), g(g), b(b), a(a) {}
    explicit Color4B(const Color3B& color, uint8_t a = 255) : r(color.r), g(color.g), b(color.b), a(a) {}
    explicit Color4B(const Color4F& color);

    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }

    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    static const Color4B WHITE;
    static const Color4B YELLOW;
    static const Color4B BLUE;
    static const Color4B GREEN;
    static const Color4B RED;
    static const Color4B MAGENTA;
    static const Color4B BLACK;
    static const Color4B ORANGE;
    static const Color4B GRAY;
};

struct Color4F {
    Color4F() = default;
    Color4F(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}
    // Maps bytes 0..255 onto 0..1, so 51 becomes 0.2 and 255 becomes exactly 1. Alpha is passed
    // through as a float and is not divided.
    explicit Color4F(const Color3B& color, float a = 1.0f)
        : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(a)
    {
    }
    explicit Color4F(const Color4B& color)
        : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(color.a / 255.0f)
    {
    }

    // Exact float comparison without a tolerance: two colours reached by different arithmetic may
    // differ in the last bit and compare unequal.
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4F& o) const { return !(*this == o); }

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    static const Color4F WHITE;
    static const Color4F YELLOW;
    static const Color4F BLUE;
    static const Color4F GREEN;
    static const Color4F RED;
    static const Color4F MAGENTA;
    static const Color4F BLACK;
    static const Color4F ORANGE;
    static const Color4F GRAY;
};

// GL enum values spelled out so that this header needs no GL include.
namespace blend {
constexpr unsigned int ZERO = 0;
constexpr unsigned int ONE = 1;
constexpr unsigned int SRC_COLOR = 0x0300;
constexpr unsigned int ONE_MINUS_SRC_COLOR = 0x0301;
constexpr unsigned int SRC_ALPHA = 0x0302;
constexpr unsigned int ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr unsigned int DST_ALPHA = 0x0304;
constexpr unsigned int ONE_MINUS_DST_ALPHA = 0x0305;
constexpr unsigned int DST_COLOR = 0x0306;
constexpr unsigned int ONE_MINUS_DST_COLOR = 0x0307;
} // namespace blend

// An aggregate without default member values: a local BlendFunc has to be brace-initialised as
// {src, dst} before it is read.
struct BlendFunc {
    unsigned int src;
    unsigned int dst;

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    // Orders by src, then by dst, which agrees with operator== and so suits sorted containers.
    // {ONE, ONE_MINUS_SRC_ALPHA} sorts before {SRC_ALPHA, ONE} because 1 < 0x0302; dst is not
    // looked at there.
    bool operator<(const BlendFunc& o) const { return src < o.src || (src == o.src && dst < o.dst); }

    // {ONE, ZERO}: blending off.
    static const BlendFunc DISABLE;
    // {ONE, ONE_MINUS_SRC_ALPHA}: premultiplied textures.
    static const BlendFunc ALPHA_PREMULTIPLIED;
    // {SRC_ALPHA, ONE_MINUS_SRC_ALPHA}: straight alpha.
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    // {SRC_ALPHA, ONE}.
    static const BlendFunc ADDITIVE;
};

struct Tex2F {
    Tex2F() = default;
    Tex2F(float u, float v) : u(u), v(v) {}
    float u = 0.0f;
    float v = 0.0f;
};

// Position, colour and texture coordinates of one vertex: 24 bytes.
struct V3F_C4B_T2F {
    // Member order is the byte layout: position at offset 0, colour at 12, texture coordinates at
    // 16. Attribute offsets given to GL must follow any change here.
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// The four corners of a sprite quad: 96 bytes.
struct V3F_C4B_T2F_Quad {
    // Corner order is top-left, bottom-left, top-right, bottom-right, so corners 0-1-2 and 2-1-3
    // form the two triangles. Code that fills the quad as a flat array of four vertices relies on
    // it.
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

struct V2F_C4B_T2F {
    Vec2 vertices;
    Color4B colors;
    Tex2F texCoords;
};

struct V2F_C4B_T2F_Triangle {
    V2F_C4B_T2F a;
    V2F_C4B_T2F b;
    V2F_C4B_T2F c;
};

// The corner order differs from V3F_C4B_T2F_Quad: here the bottom pair comes first, then the top
// pair. Copying by index between the two would mix up corners; copy by name.
struct V2F_C4B_T2F_Quad {
    V2F_C4B_T2F bl;
    V2F_C4B_T2F br;
    V2F_C4B_T2F tl;
    V2F_C4B_T2F tr;
};

// Float colours take 16 bytes where Color4B takes 4, so this vertex has another stride than
// V2F_C4B_T2F and the two cannot share a buffer layout.
struct V2F_C4F_T2F {
    Vec2 vertices;
    Color4F colors;
    Tex2F texCoords;
};

// Stops the build if a member or padding changes the size: 12 + 4 + 8 = 24 bytes for a vertex, and
// four of them make 96. The size alone is checked, so swapping members would still compile.
static_assert(sizeof(V3F_C4B_T2F) == 24, "vertex layout is shared with GL");
static_assert(sizeof(V3F_C4B_T2F_Quad) == 96, "quad layout is shared with GL");

// Objects with a settable blend function (sprites, layers, draw nodes).
class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    // Returns a reference, so an implementation has to keep the BlendFunc in storage that outlives
    // the call, normally a member.
    virtual const BlendFunc& getBlendFunc() const = 0;
};

} // namespace cocos2d
