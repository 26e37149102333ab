// The erase mode over a plain test map in a hidden window: the stroke rules (kind and direction
// fixed by the first change), whole bridges, erasing under the map mutex with the street pieces
// left connected to nothing (and reporting only what went), the storage rule, and the map texture layer it
// draws with.
#include "engine/gl/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "framework/resources/ResourceManager.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/GroundType.h"
#include "scenes/mapscene/modes/MapEraseMode.h"
#include "scenes/mapscene/render/MapTextureLayer.h"
#include "tests/scenes/mapscene/MapInputFixture.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

namespace {

using game::scenes::mapscene::EraseMode;
using game::scenes::mapscene::MapEraseMode;
using game::scenes::mapscene::MapTextureLayer;
using mapinput::BoxClass;

const game::map::StreetType* dirt()
{
    return game::map::StreetType::getBuiltIn('g');
}

class EraseModeTest : public mapinput::MapInputFixture {
protected:
    MapEraseMode* makeMode()
    {
        makeLayer();
        MapEraseMode* made = MapEraseMode::create(nullptr, layer);
        EXPECT_NE(made, nullptr);
        mode = made;
        return made;
    }

    // The view point in the middle of tile (x, y).
    cocos2d::Vec2 at(int x, int y) const
    {
        return layer->layerToView(layer->getTilePosition(x, y) + cocos2d::Vec2(0.0f, 4.0f));
    }

    void lay(int x0, int x1, int y)
    {
        std::vector<std::pair<float, float>> points;
        for (int x = x0; x <= x1; ++x) {
            points.emplace_back(static_cast<float>(x), static_cast<float>(y));
        }
        world->map->buildStreet(points, dirt());
    }

    glimmerix::ui::RefPtr<MapEraseMode> mode;
};

TEST_F(EraseModeTest, AStrokeKeepsTheKindAndDirectionOfItsFirstChange)
{
    makeMode();
    lay(14, 22, 20);
    // Starting on an unmarked street marks every street tile passed and never unmarks.
    mode->beginStroke(at(15, 20));
    EXPECT_EQ(mode->strokeKind, MapEraseMode::KindStreets);
    EXPECT_EQ(mode->strokeDirection, EraseMode::StrokeSelecting);
    mode->applyBrush(at(16, 20), 0.0f, 0.0f);
    mode->applyBrush(at(15, 20), 0.0f, 0.0f);
    EXPECT_TRUE(mode->isTileSelected(15, 20));
    EXPECT_TRUE(mode->isTileSelected(16, 20));
    EXPECT_EQ(layer->getTileSigns().size(), 2u);
    // Starting on a marked one only unmarks.
    mode->beginStroke(at(16, 20));
    EXPECT_EQ(mode->strokeDirection, EraseMode::StrokeUnselecting);
    mode->applyBrush(at(18, 20), 0.0f, 0.0f);
    mode->applyBrush(at(15, 20), 0.0f, 0.0f);
    EXPECT_FALSE(mode->isTileSelected(16, 20));
    EXPECT_FALSE(mode->isTileSelected(18, 20));
    EXPECT_FALSE(mode->isTileSelected(15, 20));

    // A stroke that starts over a marked building only unmarks buildings.
    BoxClass shed("shed", 1, game::map::BuildingClass::UserDestructible);
    game::map::Building* building = place(shed, 24, 24);
    mode->selectAfterQuestion(building);
    EXPECT_TRUE(mode->isSelected(building));
    EXPECT_FALSE(mode->isErasable(building)) << "marked, so no longer offered";
    mode->strokeDirection = EraseMode::StrokeUndecided;
    mode->beginStroke(viewAt(building, {0, 20}));
    EXPECT_EQ(mode->strokeKind, MapEraseMode::KindUnselectBuildings);
    EXPECT_FALSE(mode->isSelected(building));
    mode->applyBrush(at(17, 20), 0.0f, 0.0f);
    EXPECT_FALSE(mode->isTileSelected(17, 20)) << "streets are left alone";
}

TEST_F(EraseModeTest, PressingOnABridgeMarksTheWholeStraightRun)
{
    makeMode();
    for (int x = 18; x <= 20; ++x) {
        for (int y = 19; y <= 21; ++y) {
            world->setTileGround(x, y, game::map::GroundType::getBuiltIn('w'));
        }
    }
    lay(12, 26, 20);
    mode->beginStroke(at(19, 20));
    for (int x = 18; x <= 20; ++x) {
        EXPECT_TRUE(mode->isTileSelected(x, 20)) << x;
    }
    EXPECT_FALSE(mode->isTileSelected(12, 20));
    EXPECT_FALSE(mode->isTileSelected(26, 20));
    EXPECT_TRUE(mode->isBridgeTile(19, 20));
    EXPECT_FALSE(mode->isBridgeTile(12, 20));
    EXPECT_FALSE(mode->isBridgeTile(19, 25)) << "no street";
}

TEST_F(EraseModeTest, ErasingRemovesTheMarksAndStreetPiecesConnectedToNothing)
{
    makeMode();
    // An empty selection with nothing isolated does nothing.
    lay(14, 18, 20);
    EXPECT_FALSE(mode->eraseSelected());
    EXPECT_EQ(world->map->getStreetTiles().size(), 5u);
    // A lone piece elsewhere goes even with an empty selection.
    lay(25, 25, 25);
    EXPECT_TRUE(mode->eraseSelected());
    EXPECT_EQ(world->map->getTile(25, 25)->street, nullptr);
    EXPECT_EQ(world->map->getStreetTiles().size(), 5u);

    BoxClass shed("shed", 1, game::map::BuildingClass::UserDestructible);
    BoxClass ruin("ambient_1x1_ruin", 1, MapEraseMode::AmbientFlag);
    BoxClass hall("hall", 1, 0);
    game::map::Building* building = place(shed, 22, 22);
    game::map::Building* rubble = place(ruin, 12, 22);
    game::map::Building* keep = place(hall, 20, 24);
    mode->beginStroke(viewAt(rubble, {0, 20}));
    EXPECT_TRUE(mode->isSelected(rubble));
    mode->selectAfterQuestion(building);
    // Marking the street's end leaves its neighbour connected to the rest.
    mode->beginStroke(at(18, 20));
    EXPECT_FALSE(mode->isErasable(keep));
    EXPECT_TRUE(mode->eraseSelected());
    world->map->deleteReleased();
    EXPECT_EQ(world->map->getTile(18, 20)->street, nullptr);
    EXPECT_EQ(world->map->getTile(17, 20)->street, dirt());
    EXPECT_EQ(world->map->getTile(22, 22)->building, nullptr);
    EXPECT_EQ(world->map->getTile(12, 22)->building, nullptr);
    EXPECT_EQ(world->map->getTile(20, 24)->building, keep);
    EXPECT_EQ(mode->countSelected(), 0u);
}

TEST_F(EraseModeTest, AStreetPieceTheMapKeepsOutsideThePlayAreaIsNoErasure)
{
    makeMode();
    lay(1, 1, 1);
    ASSERT_FALSE(world->map->isInPlayArea(1, 1));
    ASSERT_EQ(world->map->getTile(1, 1)->street, dirt());
    // Connected to nothing but out of reach: nothing goes, so nothing is reported, every time.
    EXPECT_FALSE(mode->eraseSelected());
    EXPECT_FALSE(mode->eraseSelected());
    EXPECT_EQ(world->map->getTile(1, 1)->street, dirt());
    // A lone piece in the play area still goes, once.
    lay(25, 25, 25);
    EXPECT_TRUE(mode->eraseSelected());
    EXPECT_EQ(world->map->getTile(25, 25)->street, nullptr);
    EXPECT_FALSE(mode->eraseSelected());
}

TEST_F(EraseModeTest, TheDeleteQuestionIsTintedOrangeAndANeededStorageOnlyGetsAMessage)
{
    makeMode();
    BoxClass store("building_storage", 1, game::map::BuildingClass::UserDestructible);
    store.setStockyardCapacity(50.0f);
    game::map::Building* building = place(store, 22, 22);
    game::eco::GlobalStock* stock = world->game.getGlobalStock();
    std::shared_ptr<game::eco::Stockyard> yard = stock->getStockyard();
    yard->setBaseCapacity(60.0f);
    yard->updateCapacity();
    stock->addSharedStock(&game::eco::Resources::wood, yard);
    stock->getStock(&game::eco::Resources::wood)->setClamped(40.0f);
    EXPECT_TRUE(mode->storageNeeded(building)) << "50 of room against 20 free";
    glimmerix::ui::RefPtr<vhui::QuestionPopupWidget> message(mode->askDelete(building));
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->isQuestion());
    EXPECT_EQ(message->getTextKey(), MapEraseMode::StorageFullText);
    EXPECT_EQ(message->getOverlayFrame()->getColor(), cocos2d::Color3B::WHITE) << "a message is not tinted";
    EXPECT_EQ(mode->countSelected(), 0u);

    // With room enough the question comes, tinted orange; yes marks the building.
    stock->getStock(&game::eco::Resources::wood)->setClamped(5.0f);
    EXPECT_FALSE(mode->storageNeeded(building));
    glimmerix::ui::RefPtr<vhui::QuestionPopupWidget> question(mode->askDelete(building));
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->isQuestion());
    EXPECT_EQ(question->getTextKey(), MapEraseMode::DeleteQuestion);
    EXPECT_EQ(question->getOverlayFrame()->getColor(), cocos2d::Color3B(255, 101, 0));
    EXPECT_EQ(mode->countSelected(), 0u) << "nothing is marked before the answer";
    question->onAccept();
    EXPECT_TRUE(mode->isSelected(building));

    // A building that may not be removed gets no question at all.
    BoxClass monument("monument", 1, 0);
    EXPECT_EQ(mode->askDelete(place(monument, 26, 22)), nullptr);
}

TEST_F(EraseModeTest, TheModeKeepsItsIdAndTheSelectActionsOnlyHint)
{
    makeMode();
    EXPECT_EQ(mode->getId(), "earse_mode");
    EXPECT_EQ(mode->getSelectorMode(), 7);
    EXPECT_TRUE(mode->isPersistent());
    lay(14, 18, 20);
    for (const char* command : {"ingame.erasemode.select", "ingame.erasemode.deselect"}) {
        glimmerix::ui::Event event;
        mode->handleCommand(command, event);
    }
    EXPECT_EQ(mode->countSelected(), 0u);
    EXPECT_EQ(world->map->getStreetTiles().size(), 5u);
}

TEST_F(EraseModeTest, TheTextureLayerKeepsItsPatternOnTheMap)
{
    makeLayer();
    MapTextureLayer* overlay = MapTextureLayer::create();
    ASSERT_NE(overlay, nullptr);
    overlay->setContentSize(cocos2d::Size(100.0f, 50.0f));
    overlay->setPosition(10.0f, 20.0f);
    overlay->setColor(cocos2d::Color3B(255, 0, 0));
    overlay->setOpacity(128);
    overlay->updateQuad();
    const cocos2d::V3F_C4B_T2F* quad = overlay->getQuad();
    EXPECT_FLOAT_EQ(quad[3].vertices.x, 100.0f);
    EXPECT_FLOAT_EQ(quad[3].texCoords.u, 110.0f);
    EXPECT_FLOAT_EQ(quad[3].texCoords.v, 70.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad[i].colors, cocos2d::Color4B(255, 0, 0, 128)) << i;
    }
    // Moved without a new size, every corner's coordinates move along.
    overlay->setPosition(15.0f, 17.0f);
    overlay->updateQuad();
    EXPECT_FLOAT_EQ(quad[0].texCoords.u, 15.0f);
    EXPECT_FLOAT_EQ(quad[0].texCoords.v, 17.0f);
    EXPECT_FLOAT_EQ(quad[3].texCoords.u, 115.0f);

    // Without a program state nothing is queued.
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    renderer->clean();
    renderer->clearDrawStats();
    overlay->draw(renderer, cocos2d::Mat4::IDENTITY, 0);
    renderer->render();
    EXPECT_EQ(renderer->getDrawnVertices(), 0);
    cocos2d::GLProgramState* state =
        util::ResourceManager::getInstance()->getGLProgramState(MapEraseMode::Shader, 0);
    ASSERT_NE(state, nullptr) << "the erase shader compiles";
    overlay->setGLProgramState(state);
    overlay->draw(renderer, cocos2d::Mat4::IDENTITY, 0);
    renderer->render();
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    EXPECT_EQ(renderer->getDrawnVertices(), 4);
}

} // namespace
