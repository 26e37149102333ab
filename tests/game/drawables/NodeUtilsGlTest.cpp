/*
 * Checks helpers that walk a node tree, switch on cascading, turn a sprite frame into a textured
 * quad and look up textures. Trees and frames are built by hand with small numbers, so the
 * expected orders and coordinates can be followed on paper. The texture look-up depends on what
 * the fixture has loaded.
 */
#include "engine/2d/SpriteFrame.h"
#include "engine/core/Node.h"
#include "engine/textures/Texture2D.h"
#include "game/drawables/NodeUtils.h"
#include "tests/game/drawables/DrawableGlSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using NodeUtilsGlTest = drawabletest::DrawableGlTest;

// The order is children below z 0 with their own subtrees, then the node, then the other children
// by rising z. "two" is added before "zero" to show that z decides and not the order of adding.
TEST_F(NodeUtilsGlTest, ForEachNodeVisitsInDrawingOrder)
{
    cocos2d::Node* parent = cocos2d::Node::create();
    std::vector<std::string> names;
    auto add = [](cocos2d::Node* to, const std::string& name, int z) {
        cocos2d::Node* child = cocos2d::Node::create();
        child->setName(name);
        to->addChild(child, z);
        return child;
    };
    parent->setName("parent");
    add(parent, "two", 2);
    add(parent, "zero", 0);
    cocos2d::Node* below = add(parent, "below", -1);
    add(below, "below.child", 1);
    util::forEachNode(parent, [&](cocos2d::Node* n) { names.push_back(n->getName()); });
    EXPECT_EQ(names, (std::vector<std::string>{"below", "below.child", "parent", "zero", "two"}));

    // Without a child at z 0 or above the node comes last.
    names.clear();
    // The one child here has z 1, so the node comes first. The leaf further down has a child at z
    // -3, which goes before it; the leaf has no name and appears as "".
    util::forEachNode(below, [&](cocos2d::Node* n) { names.push_back(n->getName()); });
    EXPECT_EQ(names, (std::vector<std::string>{"below", "below.child"}));
    cocos2d::Node* leaf = cocos2d::Node::create();
    add(leaf, "under", -3);
    names.clear();
    util::forEachNode(leaf, [&](cocos2d::Node* n) { names.push_back(n->getName()); });
    EXPECT_EQ(names, (std::vector<std::string>{"under", ""}));

    util::enableCascadeRecursively(parent);
    // Looks at a grandchild, to show that the setting goes deeper than the direct children.
    EXPECT_TRUE(below->getChildren().at(0)->isCascadeOpacityEnabled());
    EXPECT_TRUE(below->getChildren().at(0)->isCascadeColorEnabled());
}

TEST_F(NodeUtilsGlTest, SpriteFrameQuadsStandOnTheBottomCentreOfTheUntrimmedFrame)
{
    // The pixels do not matter; the texture's size of 64 x 32 is what the texture coordinates are
    // divided by.
    static const unsigned char blank[64 * 32 * 4] = {};
    auto* texture = new cocos2d::Texture2D();
    ASSERT_TRUE(texture->initWithData(blank, sizeof(blank), cocos2d::Texture2D::PixelFormat::RGBA8888, 64, 32,
                                      cocos2d::Size(64, 32)));
    const cocos2d::Color4B colour(1, 2, 3, 4);
    // A 10 x 6 trimmed frame at (8, 4) of a 20 x 10 original, offset (2, -1).
    cocos2d::SpriteFrame* frame = cocos2d::SpriteFrame::createWithTexture(
        texture, cocos2d::Rect(8, 4, 10, 6), false, cocos2d::Vec2(2, -1), cocos2d::Size(20, 10));
    cocos2d::V3F_C4B_T2F_Quad quad{};
    util::makeSpriteFrameQuad(frame, quad, 2.0f, cocos2d::Vec2(100, 50), colour);
    // x0 = 5 + 2 = 7, y0 = 2 - 1 = 1; scaled by 2, shifted by (100 - 10, 50).
    EXPECT_EQ(quad.bl.vertices, cocos2d::Vec3(104, 52, 0));
    // The trimmed size is scaled too: 104 + 10 * 2 = 124 and 52 + 6 * 2 = 64.
    EXPECT_EQ(quad.tr.vertices, cocos2d::Vec3(124, 64, 0));
    EXPECT_EQ(quad.br.colors, colour);
    EXPECT_FLOAT_EQ(quad.bl.texCoords.u, 8.0f / 64);
    // v counts from the top of the image, so the quad's bottom edge has the larger value: 4 + 6 =
    // 10 against 4 at the top.
    EXPECT_FLOAT_EQ(quad.bl.texCoords.v, 10.0f / 32);
    EXPECT_FLOAT_EQ(quad.tr.texCoords.u, 18.0f / 64);
    EXPECT_FLOAT_EQ(quad.tr.texCoords.v, 4.0f / 32);

    cocos2d::SpriteFrame* rotated = cocos2d::SpriteFrame::createWithTexture(
        texture, cocos2d::Rect(8, 4, 10, 6), true, cocos2d::Vec2(0, 0), cocos2d::Size(10, 6));
    // A rotated frame lies on its side in the texture, 6 wide and 10 high. Going along the quad's
    // bottom edge therefore moves v from 4 to 14, and going up its left edge moves u from 8 to 14.
    util::makeSpriteFrameQuad(rotated, quad, 1.0f, cocos2d::Vec2(0, 0), colour);
    EXPECT_FLOAT_EQ(quad.bl.texCoords.u, 8.0f / 64);
    EXPECT_FLOAT_EQ(quad.bl.texCoords.v, 4.0f / 32);
    EXPECT_FLOAT_EQ(quad.br.texCoords.v, 14.0f / 32);
    EXPECT_FLOAT_EQ(quad.tl.texCoords.u, 14.0f / 64);
    texture->release();
}

// The path comes without a suffix. A file that was not loaded gives null, just like a path that
// leads nowhere.
TEST_F(NodeUtilsGlTest, TextureLookUpFindsOnlyLoadedTextures)
{
    EXPECT_EQ(util::getTextureSuffixes(), (std::vector<std::string>{".png", ".jpg", ".jpeg"}));
    // The fixture loaded the building sheet; the font sheet exists but was never loaded.
    EXPECT_NE(util::loadTextureAnySuffix("images/buildings/building_drawables"), nullptr);
    EXPECT_EQ(util::loadTextureAnySuffix("images/hud/fonts"), nullptr);
    EXPECT_EQ(util::loadTextureAnySuffix("images/nothing_here"), nullptr);
}

} // namespace
