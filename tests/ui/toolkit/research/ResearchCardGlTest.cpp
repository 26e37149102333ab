// The research card with the game's font and images: in every state the first effect under the
// name stays clear of the status line (the duration, the locking town level, the progress or the
// done mark) at the card's foot.
#include "engine/2d/SpriteFrameCache.h"
#include "framework/resources/ResourceManager.h"
#include "game/instance/Research.h"
#include "game/instance/TownLevel.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/game/TestGame.h"
#include "tests/support/game/TestResearchTree.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/toolkit/research/ResearchItemWidget.h"

namespace {

using game::Research;
using vhui::ResearchItemWidget;

// Builds a game with a small research tree on top of the real font and images, because the overlap
// to be ruled out depends on true text and image sizes.
class ResearchCardGlTest : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // The resource root is global. It is remembered before anything can fail, so TearDown can
        // restore it even if the images do not load.
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        qvutil::installEngineFileDelegate();
        // The images are read through the root and the file delegate, so both have to be in place
        // first. A failure here stops the set-up and the test body does not run.
        ASSERT_TRUE(vhui::loadToolkitImages());
        game = std::make_unique<gametest::TestGameInstance>();
        // The game takes ownership in the next line. The plain pointer is kept so the test can
        // change research states, and it is valid until the game is reset.
        handler = new gametest::TestResearchHandler(game.get(), &tree.catalogue);
        game->setResearchHandler(std::unique_ptr<game::ResearchHandler>(handler));
        game->setTownLevel(4, game::findTownLevel(4)->experience);
    }
    void TearDown() override
    {
        // The cards were given a plain pointer to the game, so they are released from the pool
        // before the game is destroyed.
        drainPool();
        game.reset();
        util::ResourceManager::destroyInstance();
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        qvutil::setLocationRoot(qvutil::Resources, previousRoot);
        RenderFixture::TearDown();
    }

    // Declared before the game because the handler keeps the address of its catalogue; members are
    // destroyed in reverse order, so the tree goes last.
    gametest::TestResearchTree tree;
    std::unique_ptr<gametest::TestGameInstance> game;
    gametest::TestResearchHandler* handler = nullptr;
    std::string previousRoot;
};

TEST_F(ResearchCardGlTest, TheEffectStaysClearOfTheStatusLineInEveryState)
{
    // The first research is entered as done, which makes the second available; the third stays
    // locked at town level 4.
    handler->researched.insert(&tree.taxes[0]);
    ResearchItemWidget* researched = ResearchItemWidget::create(game.get(), nullptr, &tree.taxes[0]);
    ResearchItemWidget* available = ResearchItemWidget::create(game.get(), nullptr, &tree.taxes[1]);
    ResearchItemWidget* locked = ResearchItemWidget::create(game.get(), nullptr, &tree.taxes[2]);
    // The order matters: the available card is made before the start and the running card after
    // it, so one research supplies two states. The earlier card is expected to go on showing
    // Available.
    handler->startResearch(&tree.taxes[1]);
    ResearchItemWidget* running = ResearchItemWidget::create(game.get(), nullptr, &tree.taxes[1]);
    const std::pair<ResearchItemWidget*, int> cards[] = {{available, Research::Available},
                                                         {locked, Research::Locked},
                                                         {running, Research::InProgress},
                                                         {researched, Research::Researched}};
    for (const auto& [card, state] : cards) {
        SCOPED_TRACE(state);
        // Without this check a card in the wrong state could pass, and one status line would go
        // untested.
        ASSERT_EQ(card->getShownState(), state);
        // As wide as the research page's column of cards.
        const cocos2d::Size size = card->measure(560.0f, 1000.0f);
        // The card gets just the height it asked for, with no spare room that could hide an
        // overlap.
        card->layout(cocos2d::Rect(0.0f, 0.0f, 560.0f, size.height));
        const cocos2d::Rect effect = card->getEffectText()->getWorldBounds();
        const cocos2d::Rect status = card->getStatus()->getWorldBounds();
        // An effect without text would satisfy the comparison below without showing anything.
        ASSERT_GT(effect.size.width, 0.0f) << "the effect has no text";
        ASSERT_GT(status.size.height, 0.0f);
        // The y axis points up, so the effect's lower edge must not be below the status line's
        // upper edge. Touching is allowed: with the status ending at 40, an effect starting at 40
        // passes and one at 39 fails.
        EXPECT_GE(effect.getMinY(), status.getMaxY())
            << "the effect (" << effect.getMinY() << " to " << effect.getMaxY()
            << ") reaches into the status line (" << status.getMinY() << " to " << status.getMaxY() << ")";
    }
}

} // namespace
