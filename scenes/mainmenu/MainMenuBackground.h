// The living landscape behind the intro and the main menu: a sky gradient with drifting clouds,
// the skeletal landscape "menu/menu_background_1.json" with its looping parts and randomly timed
// extras (birds, a rabbit, a door, windows), falling leaves, a shading gradient behind the menu,
// the logo "menu/menu_logo.json" and a black cover for the start of the intro. In intro mode the
// landscape plays its intro camera animation, after which the logo shows; in menu mode the logo
// sits in its corner and the menu music plays. The intro hands the node over to the main menu
// without clean-up, so the landscape goes on without a cut.
#pragma once

#include "engine/core/Node.h"
#include "engine/renderer/CustomCommand.h"

#include <functional>
#include <string>
#include <vector>

namespace cocos2d {
class Action;
class LayerColor;
class LayerGradient;
class RenderTexture;
class Sprite;
} // namespace cocos2d

namespace spine {
class CCSpineSkeletonData;
class CCSpineSkeletonNode;
} // namespace spine

namespace varnholt {

class MainMenuBackground : public cocos2d::Node {
public:
    static constexpr const char* LandscapeSkeleton = "menu/menu_background_1.json";
    static constexpr const char* LogoSkeleton = "menu/menu_logo.json";
    static constexpr const char* CloudSheet = "images/menu/menu_clouds";
    static constexpr const char* LeafFrame = "leaf_01.png";
    static constexpr const char* IntroAnimation = "Intro";
    static constexpr const char* MenuMusic = "bgm_menu";
    static constexpr int CloudCount = 50;
    static constexpr float LandscapeWidth = 1920.0f;
    static constexpr float LandscapeHeight = 1080.0f;
    // The clouds move less than a texel of the sky's texture in a thirtieth of a second.
    static constexpr float SkyRedrawInterval = 1.0f / 30.0f;

    struct RandomAnimation {
        std::string name;
        float minimumDelay;
        float maximumDelay;
    };
    struct RandomAnimationState {
        bool waiting = true;
        float timer = 0.0f;
    };
    struct Cloud {
        cocos2d::Sprite* sprite = nullptr;
        float progress = 0.0f;
        float height = 0.0f;
        float size = 0.0f;
    };
    struct Leaf {
        cocos2d::Node* node = nullptr;
        cocos2d::Sprite* sprite = nullptr;
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float drift = 0.0f;
        float fall = 0.0f;
        float depthSpeed = 0.0f;
        float phase = 0.0f;
    };

    // Autoreleased, or null.
    static MainMenuBackground* create(bool introMode);
    ~MainMenuBackground() override;

    void layout(float x, float y, float width, float height);
    void startIntro();
    void skipIntro();
    void playMenuMusic();

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    // The sky and its clouds are drawn into a texture of half the view's size, then that texture
    // onto the view: the soft, overlapping clouds look the same and cost a quarter of the pixels.
    // Only the part above the landscape's opaque hills is drawn, and the landscape draws its
    // flat-coloured parts without sampling their texture (see the skeleton renderer's flat
    // interiors): the picture is the same, and a software rasteriser, which spends most of a
    // frame sampling textures, draws it in a fraction of the time.
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
               uint32_t parentFlags) override;

    // Off, the frame is drawn layer by layer as it looks (tests compare the two pictures).
    void setFastDrawing(bool on);
    bool isFastDrawing() const { return fastDrawing; }
    // The height in this node's space below which the landscape covers the laid-out width with
    // opaque pixels (from the bottom edge up); 0 when it covers nothing there.
    float getLandscapeFloor() const;

    void setIntroFinishedCallback(std::function<void()> callback) { introFinished = std::move(callback); }
    void setCleanupOnExit(bool value) { cleanupOnExit = value; }
    bool isCleanupOnExit() const { return cleanupOnExit; }

    bool isIntroMode() const { return introMode; }
    bool areLeavesEnabled() const { return leavesEnabled; }
    const std::vector<Cloud>& getClouds() const { return clouds; }
    const std::vector<Leaf>& getLeaves() const { return leaves; }
    const std::vector<RandomAnimation>& getRandomAnimations() const { return randomAnimations; }
    const std::vector<RandomAnimationState>& getRandomStates() const { return randomStates; }
    const std::vector<std::string>& getLoopAnimations() const { return loopAnimations; }
    int getIntroTrack() const { return int(randomAnimations.size() + loopAnimations.size()); }
    spine::CCSpineSkeletonNode* getLandscape() const { return landscape; }
    spine::CCSpineSkeletonNode* getLogo() const { return logo; }
    cocos2d::LayerGradient* getSky() const { return sky; }
    cocos2d::LayerGradient* getShading() const { return shading; }
    cocos2d::LayerColor* getBlackCover() const { return blackCover; }
    cocos2d::Node* getCloudLayer() const { return cloudLayer; }
    cocos2d::RenderTexture* getSkyTexture() const { return skyTexture; }
    cocos2d::Node* getLeafLayer() const { return leafLayer; }
    cocos2d::Action* getLogoMove() const { return logoMove; }
    float getLeafTimer() const { return leafTimer; }

    // The frame steps, public for tests.
    void updateRandomAnimations(float dt);
    void updateClouds(float dt);
    void updateLeaves(float dt);
    void spawnLeaf();
    void removeLeaves();
    // What the landscape's completion listener does for a track.
    void onTrackComplete(int track);

protected:
    MainMenuBackground() = default;
    bool init(bool introMode);

private:
    void createLandscape();
    void spawnCloud();
    void positionCloud(Cloud& cloud);
    void positionLeaf(Leaf& leaf);
    void placeLogo();
    void drawSkyTexture(cocos2d::Renderer* renderer, float floor);
    void cutSkyTexture(float floor);

    cocos2d::Node* cloudLayer = nullptr;
    cocos2d::Node* leafLayer = nullptr;
    std::vector<std::string> loopAnimations;
    std::vector<RandomAnimation> randomAnimations;
    std::vector<RandomAnimationState> randomStates;
    cocos2d::LayerGradient* sky = nullptr;
    // Half the laid-out size; null before the layout or when no texture could be made (the sky
    // is then drawn directly).
    cocos2d::RenderTexture* skyTexture = nullptr;
    // Seconds since the sky was last drawn into its texture; the slow clouds are drawn again at
    // most SkyRedrawInterval apart, the texture standing in between. Negative: draw at once.
    float skyAge = -1.0f;
    // The sky texture's rows below this one are hidden by the landscape and not drawn.
    int skyFloorRow = 0;
    bool fastDrawing = true;
    cocos2d::CustomCommand skyClipOn;
    cocos2d::CustomCommand skyClipOff;
    int skyClipBox[4] = {0, 0, 0, 0};
    bool skyClipWasOn = false;
    int skyClipPrevious[4] = {0, 0, 0, 0};
    spine::CCSpineSkeletonData* landscapeData = nullptr;
    spine::CCSpineSkeletonNode* landscape = nullptr;
    spine::CCSpineSkeletonNode* logo = nullptr;
    cocos2d::Action* logoMove = nullptr;
    cocos2d::LayerGradient* shading = nullptr;
    cocos2d::LayerColor* blackCover = nullptr;
    bool introMode = false;
    bool cleanupOnExit = true;
    float lastX = 0.0f;
    float lastY = 0.0f;
    float lastWidth = 0.0f;
    float lastHeight = 0.0f;
    bool laidOut = false;
    std::function<void()> introFinished;
    float logoIntroX = 0.0f;
    float logoIntroY = 0.0f;
    float logoMenuX = 0.0f;
    float logoMenuY = 0.0f;
    float logoMenuScale = 1.0f;
    float cloudLifetime = 100.0f;
    float cloudStartUpper = 0.9f;
    float cloudStartLower = 0.3f;
    float cloudEndUpper = 2.0f;
    float cloudEndLower = 0.5f;
    bool cloudsNeedSorting = false;
    std::vector<Cloud> clouds;
    float leafMinimum = 0.0f;
    float leafMaximum = 10.0f;
    float leafTimer = 0.0f;
    bool leavesEnabled = false;
    std::vector<Leaf> leaves;
};

} // namespace varnholt
