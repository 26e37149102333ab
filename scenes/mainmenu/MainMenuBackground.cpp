/*
 * Builds the menu scenery as child layers and advances it from update(), while visit() draws it
 * with the sky going through a half-size texture. Skeleton tracks tie the parts together: the
 * randomly timed extras, the loops and the intro each have their own track number, and
 * onTrackComplete() turns a finished track into the next step. Most child nodes are held with an
 * extra reference, because onExit() may detach them while the member pointers are still in use.
 * layout() has to run before the sky texture, the logo positions and the landscape floor mean
 * anything. introMode decides where the logo goes and when the music starts, and it is cleared
 * once skipIntro()'s move has ended.
 */
#include "scenes/mainmenu/MainMenuBackground.h"

#include "audio/AudioController.h"
#include "audio/AudioList.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/renderer/Renderer.h"
#include "framework/audio/BackgroundAudioController.h"
#include "framework/resources/ResourceManager.h"
#include "framework/skeleton/CCSpine.h"
#include "framework/skeleton/RegionCoverage.h"
#include "framework/sprites/SpriteSheet.h"
#include "platform/audio/AudioCategories.h"
#include "platform/files/FilePath.h"
#include "platform/profile/UserProfile.h"
#include "platform/util/Random.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace varnholt {

namespace {

// u in [0, 1] from a 32-bit draw divided by 2^32 - 1, in double precision.
double uniform()
{
    return static_cast<double>(qvutil::globalRandom.nextUInt32()) / 4294967295.0;
}

// Both ends can come up, since uniform() reaches 0 as well as 1.
float between(float minimum, float maximum)
{
    return static_cast<float>(minimum + (maximum - minimum) * uniform());
}

bool randomBool()
{
    return (qvutil::randomUInt16() & 1u) != 0;
}

// The clouds' r: a 32-bit draw times 2^-32, in single precision.
float cloudRandom()
{
    // The largest draws round up to 2^32 when converted to float, so the result can be exactly 1.
    return static_cast<float>(qvutil::globalRandom.nextUInt32()) * (1.0f / 4294967296.0f);
}

// spawnCloud() caps its index at 3, so the cap and this list must change together.
const char* const CloudFrames[] = {"cloud_01.png", "cloud_02.png", "cloud_03.png", "cloud_04.png"};

// Dark enough for the menu's texts to stand out.
const cocos2d::Color3B ShadingColour(20, 24, 36);

// One cloud and the leaf stand for the whole sheet: if both frames are cached, it is not loaded
// again.
void ensureMenuFrames()
{
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    if (cache->hasSpriteFrame(CloudFrames[0]) && cache->hasSpriteFrame(MainMenuBackground::LeafFrame)) {
        return;
    }
    qvutil::SpriteSheetRequest request(qvutil::FilePath(MainMenuBackground::CloudSheet, qvutil::Resources),
                                       nullptr);
    request.keepPngExtension = 1;
    qvutil::loadSpriteSheet(request);
}

} // namespace

MainMenuBackground* MainMenuBackground::create(bool introMode)
{
    auto* node = new MainMenuBackground();
    if (!node->init(introMode)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Gives back the references taken with retain() when the objects were made. Parents hold their own
// references, so this works whether or not onExit() has already detached the children. The single
// members may be null, as init() can stop early and the skeletons and the sky texture are
// optional.
MainMenuBackground::~MainMenuBackground()
{
    for (Cloud& cloud : clouds) {
        cloud.sprite->release();
    }
    for (Leaf& leaf : leaves) {
        leaf.node->release();
        leaf.sprite->release();
    }
    for (cocos2d::Ref* kept :
         {static_cast<cocos2d::Ref*>(cloudLayer), static_cast<cocos2d::Ref*>(leafLayer),
          static_cast<cocos2d::Ref*>(sky), static_cast<cocos2d::Ref*>(skyTexture),
          static_cast<cocos2d::Ref*>(landscapeData), static_cast<cocos2d::Ref*>(landscape),
          static_cast<cocos2d::Ref*>(logo), static_cast<cocos2d::Ref*>(logoMove),
          static_cast<cocos2d::Ref*>(shading), static_cast<cocos2d::Ref*>(blackCover)}) {
        if (kept) {
            kept->release();
        }
    }
}

// The order matters: the cloud layer and the start and end ranges must be set before the first
// spawnCloud(), and the landscape must exist before setFastDrawing() can switch its flat
// interiors.
bool MainMenuBackground::init(bool intro)
{
    if (!cocos2d::Node::init()) {
        return false;
    }
    introMode = intro;
    cleanupOnExit = true;
    ensureMenuFrames();

    sky = cocos2d::LayerGradient::create(cocos2d::Color4B(226, 251, 255, 255),
                                         cocos2d::Color4B(179, 243, 254, 255), cocos2d::Vec2(0.0f, 1.0f));
    sky->retain();
    addChild(sky, -1);
    cloudLayer = cocos2d::Node::create();
    cloudLayer->retain();
    sky->addChild(cloudLayer);

    cloudLifetime = 100.0f;
    cloudStartLower = 0.3f;
    cloudStartUpper = 0.9f;
    cloudEndLower = 0.5f;
    cloudEndUpper = 2.0f;
    for (int i = 0; i < CloudCount; ++i) {
        spawnCloud();
        // A new cloud starts at progress 0, off the left edge. Spreading the first ones at random
        // fills the sky from the first frame.
        clouds.back().progress = cloudRandom();
    }
    // A step of zero seconds moves nothing forward, but places the clouds at the progress just
    // given and sorts them by size.
    updateClouds(0.0f);

    createLandscape();
    setFastDrawing(true);
    leafLayer = cocos2d::Node::create();
    leafLayer->retain();
    addChild(leafLayer, 1);

    leafMinimum = 0.0f;
    leafMaximum = 10.0f;
    leafTimer = between(0.0f, 10.0f);
    leavesEnabled = true;

    shading = cocos2d::LayerGradient::create(
        cocos2d::Color4B(ShadingColour.r, ShadingColour.g, ShadingColour.b, 255),
        cocos2d::Color4B(ShadingColour.r, ShadingColour.g, ShadingColour.b, 0), cocos2d::Vec2(1.0f, 0.5f));
    shading->retain();
    shading->setStartOpacity(255);
    shading->setEndOpacity(0);
    // The gradient stays invisible until placeLogo() shows it in menu mode or skipIntro() fades it
    // in.
    shading->setOpacity(0);
    addChild(shading, 2);

    if (spine::CCSpineSkeletonData* data =
            util::ResourceManager::getInstance()->getSkeletonData(LogoSkeleton)) {
        logo = data->createNode();
    }
    if (logo) {
        logo->retain();
        logo->setSkin("win");
        logo->setVisible(false);
        spine::CCSpineSkeletonNode* node = logo;
        // Track 0 plays "start" once, and its end begins the endless "idle" on track 1. The
        // listener belongs to the node it captures, so a plain pointer is enough, and a retained
        // one would keep the node alive for good.
        logo->setCompleteListener([node](spine::TrackEntry* entry) {
            if (entry && entry->trackIndex == 0) {
                node->setAnimation(1, "idle", true);
            }
        });
        addChild(logo, 3);
    }

    blackCover = cocos2d::LayerColor::create(cocos2d::Color4B(0, 0, 0, 255));
    blackCover->retain();
    // With the anchor at zero and respected, layout()'s x and y give the cover's lower left
    // corner.
    blackCover->setIgnoreAnchorPointForPosition(false);
    blackCover->setAnchorPoint(cocos2d::Vec2::ZERO);
    blackCover->setVisible(false);
    addChild(blackCover, 100);

    // In intro mode the music waits for onTrackComplete() or skipIntro().
    if (!introMode) {
        playMenuMusic();
    }
    return true;
}

// Lays out the track numbers: the 6 random animations take tracks 0 to 5, the 11 loops take 6 to
// 16, and getIntroTrack() gives 17. The lists are filled before the skeleton is fetched, so the
// numbering holds even when there is no landscape. Adding an entry to either list shifts the later
// tracks by itself.
void MainMenuBackground::createLandscape()
{
    randomAnimations = {{"birds", 5.0f, 40.0f},    {"bunny2", 5.0f, 40.0f},   {"door", 1.0f, 3.0f},
                        {"window_01", 1.0f, 3.0f}, {"window_02", 1.0f, 3.0f}, {"window_03", 1.0f, 3.0f}};
    loopAnimations = {"clothes", "flag",   "flags",  "grass", "shine",   "strick",
                      "tree",    "tree_2", "tree_3", "water", "windmill"};
    randomStates.assign(randomAnimations.size(), RandomAnimationState());
    for (std::size_t i = 0; i < randomAnimations.size(); ++i) {
        randomStates[i].waiting = true;
        // The first wait runs from 0, not from the minimum, so an extra may start early: birds
        // wait 0 to 40 seconds at first and 5 to 40 afterwards.
        randomStates[i].timer = between(0.0f, randomAnimations[i].maximumDelay);
    }

    landscapeData = util::ResourceManager::getInstance()->getSkeletonData(LandscapeSkeleton);
    if (!landscapeData) {
        return;
    }
    landscapeData->retain();
    landscape = landscapeData->createNode();
    if (!landscape) {
        return;
    }
    landscape->retain();
    const int firstLoopTrack = int(randomAnimations.size());
    for (std::size_t i = 0; i < loopAnimations.size(); ++i) {
        landscape->setAnimation(firstLoopTrack + int(i), loopAnimations[i], true);
    }
    // Looping tracks report completion after each round too; onTrackComplete() lets those numbers
    // pass without effect.
    landscape->setCompleteListener([this](spine::TrackEntry* entry) {
        if (entry) {
            onTrackComplete(entry->trackIndex);
        }
    });
    addChild(landscape, 0);
}

// The intro track ends the intro, tracks 0 to 5 free their random animation to wait again, and the
// loop tracks between them are ignored.
void MainMenuBackground::onTrackComplete(int track)
{
    if (track == getIntroTrack()) {
        leavesEnabled = true;
        // If skipIntro()'s move has already cleared introMode, the logo and music are in place,
        // and the end of the intro only brings back the leaves and calls the callback.
        if (introMode) {
            if (logo) {
                logo->setVisible(true);
                logo->setAnimation(0, "start", false);
            }
            if (audio::AudioController::hasInstance()) {
                audio::AudioController::getInstance().playMusicChannelSound("bgm_intro_step2_logo_appears");
            }
            playMenuMusic();
        }
        if (introFinished) {
            introFinished();
        }
        return;
    }
    if (track >= 0 && track < int(randomStates.size())) {
        // The next delay was already drawn when the animation started; only now does it begin to
        // count down.
        randomStates[std::size_t(track)].waiting = true;
    }
}

void MainMenuBackground::onEnter()
{
    cocos2d::Node::onEnter();
    scheduleUpdate();
}

void MainMenuBackground::onExit()
{
    // With cleanup off, the children, their actions and the callbacks survive the exit, so the
    // node can be put under another parent and go on. With it on, the layers are detached but stay
    // allocated through the references held here.
    if (cleanupOnExit) {
        removeAllChildrenWithCleanup(true);
        unscheduleAllCallbacks();
    }
    cocos2d::Node::onExit();
}

void MainMenuBackground::update(float dt)
{
    cocos2d::Node::update(dt);
    // A negative age is a request to draw at once. Adding time to it would eventually turn it into
    // an ordinary small age and lose the request.
    if (skyAge >= 0.0f) {
        skyAge += dt;
    }
    updateRandomAnimations(dt);
    updateClouds(dt);
    if (leavesEnabled) {
        updateLeaves(dt);
    }
}

// Each extra alternates between waiting, when its timer runs, and playing, when it stands still
// until onTrackComplete() sets waiting again. The pause is therefore measured from the end of one
// run to the start of the next: the door rests 1 to 3 seconds however long its animation lasts.
void MainMenuBackground::updateRandomAnimations(float dt)
{
    for (std::size_t i = 0; i < randomStates.size(); ++i) {
        RandomAnimationState& state = randomStates[i];
        if (!state.waiting) {
            continue;
        }
        state.timer -= dt;
        if (state.timer <= 0.0f) {
            if (landscape) {
                landscape->setAnimation(int(i), randomAnimations[i].name, false);
            }
            state.timer = between(randomAnimations[i].minimumDelay, randomAnimations[i].maximumDelay);
            state.waiting = false;
        }
    }
}

void MainMenuBackground::spawnCloud()
{
    Cloud cloud;
    // uniform() can return exactly 1, which would give index 4; the cap keeps it at 3.
    const std::size_t index = std::min<std::size_t>(3, static_cast<std::size_t>(uniform() * 4.0));
    cloud.sprite = cocos2d::Sprite::createWithSpriteFrameName(CloudFrames[index]);
    if (!cloud.sprite) {
        cloud.sprite = cocos2d::Sprite::create();
    }
    cloud.sprite->retain();
    cloud.height = cloudRandom();
    const float extra = cloudRandom();
    // Size lies between 0 and 2.25 and decides scale, speed and depth alike. A height of 0.5 with
    // an extra of 0.5 gives 0.75 squared, about 0.56. As height feeds into it, higher clouds tend
    // to be larger and faster, which gives a sense of perspective.
    cloud.size = (cloud.height + 0.5f * extra) * (cloud.height + 0.5f * extra);
    cloud.progress = 0.0f;
    cloud.sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    positionCloud(cloud);
    clouds.push_back(cloud);
    cloudLayer->addChild(cloud.sprite);
    cloudsNeedSorting = true;
}

void MainMenuBackground::positionCloud(Cloud& cloud)
{
    const cocos2d::Size layer = cloudLayer->getContentSize();
    const float p = cloud.progress;
    // The width of the start range (0.6) blends into that of the end range (1.5), so a cloud grows
    // 2.5 times on its way. With size 0.5 the scale goes from 1.8 to 4.5.
    const float scale =
        ((1.0f - p) * (cloudStartUpper - cloudStartLower) + p * (cloudEndUpper - cloudEndLower)) *
        (cloud.size + 0.5f) * 3.0f;
    cloud.sprite->setScale(scale);
    // Needs the scale set just above. With the scaled width, x runs from -w/2 to layer width +
    // w/2, so the cloud enters and leaves wholly out of sight.
    const float w = cloud.sprite->getContentSize().width * cloud.sprite->getScaleX();
    const float x = (layer.width + w) * p - 0.5f * w;
    // The cloud keeps its relative place within a range that widens and rises. Height 0.5 gives f
    // = 0.6 at the start and 1.25 at the end, so y climbs from 0.1 to 0.75 of the layer's height.
    const float f = (cloud.height * (cloudStartUpper - cloudStartLower) + cloudStartLower) * (1.0f - p) +
                    (cloud.height * (cloudEndUpper - cloudEndLower) + cloudEndLower) * p;
    const float y = layer.height * f - 0.5f * layer.height;
    cloud.sprite->setPosition(x, y);
}

void MainMenuBackground::updateClouds(float dt)
{
    int removed = 0;
    for (std::size_t i = 0; i < clouds.size();) {
        Cloud& cloud = clouds[i];
        // A crossing takes cloudLifetime / (size + 0.01) seconds: about 44 for the largest size,
        // 2.25, and 10000 for size 0, which the small addend keeps from standing still.
        cloud.progress += (cloud.size + 0.01f) * dt / cloudLifetime;
        positionCloud(cloud);
        if (cloud.progress > 1.0f) {
            cloud.sprite->removeFromParentAndCleanup(true);
            cloud.sprite->release();
            clouds.erase(clouds.begin() + std::ptrdiff_t(i));
            ++removed;
            // The next cloud has slid into position i, so the index must not advance.
            continue;
        }
        ++i;
    }
    // Replacements are added after the loop, because spawnCloud() appends to the vector being
    // walked and may move its storage. The number of clouds stays the same.
    for (int i = 0; i < removed; ++i) {
        spawnCloud();
    }
    if (cloudsNeedSorting) {
        // Larger, faster clouds come last and are drawn in front. Removing a cloud keeps the
        // order, so only a spawn asks for sorting.
        std::stable_sort(clouds.begin(), clouds.end(),
                         [](const Cloud& a, const Cloud& b) { return a.size < b.size; });
        for (std::size_t i = 0; i < clouds.size(); ++i) {
            clouds[i].sprite->setLocalZOrder(int(i));
        }
        cloudsNeedSorting = false;
    }
}

void MainMenuBackground::spawnLeaf()
{
    Leaf leaf;
    float spin = static_cast<float>(uniform() * 50.0 + 10.0);
    if (randomBool()) {
        spin = -spin;
    }
    // Leaves start near the sides, at -0.1 to 0.25 or 0.75 to 1 of the width, which leaves the
    // middle clear.
    leaf.x = randomBool() ? static_cast<float>(uniform() * 0.35 - 0.1)
                          : static_cast<float>(uniform() * 0.25 + 0.75);
    leaf.y = 1.0f;
    leaf.z = static_cast<float>(uniform() * 0.25 - 0.25);
    leaf.depthSpeed = static_cast<float>(uniform() * 0.002);
    leaf.fall = static_cast<float>(0.5 + 0.5 * uniform());
    leaf.drift = static_cast<float>(0.25 + 0.25 * uniform());
    leaf.phase = 0.0f;
    // The outer node carries position and flip, the sprite inside carries spin and size. On a
    // single node the flip's axis would turn along with the leaf.
    leaf.node = cocos2d::Node::create();
    leaf.node->retain();
    leaf.node->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    leaf.sprite = cocos2d::Sprite::createWithSpriteFrameName(LeafFrame);
    if (!leaf.sprite) {
        leaf.sprite = cocos2d::Sprite::create();
    }
    leaf.sprite->retain();
    leaf.sprite->runAction(cocos2d::RepeatForever::create(cocos2d::RotateBy::create(1.0f, spin)));
    leaf.node->addChild(leaf.sprite);
    positionLeaf(leaf);
    leafLayer->addChild(leaf.node);
    leaves.push_back(leaf);
}

// Turns the leaf's fractions of the layer into a position, and its phase and depth into a
// tumbling, perspective look.
void MainMenuBackground::positionLeaf(Leaf& leaf)
{
    const cocos2d::Size layer = leafLayer->getContentSize();
    leaf.node->setPosition(leaf.x * layer.width, leaf.y * layer.height);
    float flip = std::cos(leaf.phase);
    // Near the edge-on view the cosine passes through zero; a minimum of 0.05 keeps a thin sliver
    // visible and the scale from becoming zero, and the sign keeps the side the leaf shows.
    if (std::fabs(flip) < 0.05f) {
        flip = flip < 0.0f ? -0.05f : 0.05f;
    }
    leaf.node->setScale(1.0f, flip);
    // Depth 0 gives 2.5, -0.25 (farther) gives 2 and 1 (nearer) gives 5; both formulas meet at 0.
    leaf.sprite->setScale(leaf.z <= 0.0f ? 2.5f / (1.0f - leaf.z) : (leaf.z + 1.0f) * 2.5f);
    leaf.sprite->setOpacity(255);
}

void MainMenuBackground::updateLeaves(float dt)
{
    leafTimer -= dt;
    // At most one leaf is spawned per call, however long the step was.
    if (leafTimer <= 0.0f) {
        leafTimer = between(leafMinimum, leafMaximum);
        spawnLeaf();
    }
    for (std::size_t i = 0; i < leaves.size();) {
        Leaf& leaf = leaves[i];
        leaf.phase += dt;
        const float z = leaf.z;
        // The size factor also slows distant leaves, and k2 applies the depth a second time. At z
        // = -0.25, k is 0.2 dt and k2 is 0.16 dt, so a leaf with fall 1 seen flat drops 0.16 of
        // the layer's height per second.
        const float k = dt / 10.0f * (z <= 0.0f ? 2.5f / (1.0f - z) : (z + 1.0f) * 2.5f);
        const float k2 = z < 0.0f ? k / (1.0f - z) : (z + 1.0f) * k;
        // Edge-on, a leaf moves at half the speed it has when seen flat.
        const float step = (std::fabs(std::cos(leaf.phase)) * 0.5f + 0.5f) * k2;
        leaf.x += leaf.drift * step;
        leaf.y -= leaf.fall * step;
        leaf.z += leaf.depthSpeed;
        positionLeaf(leaf);
        // The margin of a tenth of the height lets the leaf sink out of sight before it goes.
        if (leaf.y <= -0.1f || leaf.z <= -2.0f) {
            leaf.node->removeFromParentAndCleanup(true);
            leaf.node->release();
            leaf.sprite->release();
            leaves.erase(leaves.begin() + std::ptrdiff_t(i));
            continue;
        }
        ++i;
    }
}

void MainMenuBackground::removeLeaves()
{
    for (Leaf& leaf : leaves) {
        leaf.node->removeFromParentAndCleanup(true);
        leaf.node->release();
        leaf.sprite->release();
    }
    leaves.clear();
}

// Cutting at 0 shows the whole texture again, and its lower rows may be missing from the last fast
// drawing; the negative age makes the next visit() draw them.
void MainMenuBackground::setFastDrawing(bool on)
{
    fastDrawing = on;
    if (landscape) {
        landscape->setFlatInteriors(on && landscapeData && landscapeData->getAtlas()
                                        ? landscapeData->getAtlas()->getAtlas()
                                        : nullptr);
    }
    cutSkyTexture(0.0f);
    skyAge = -1.0f;
}

// Collects the opaque, upright rectangles of the landscape's region attachments in this node's
// space, then stacks them from the bottom edge upwards. Wherever opacity is in doubt a part is
// left out, since a floor that is too low only costs drawing time, while one too high would leave
// a gap in the sky.
float MainMenuBackground::getLandscapeFloor() const
{
    if (!landscape || !landscape->isVisible() || !landscape->getSkeleton() || !laidOut ||
        landscape->getDisplayedOpacity() < 255 || landscape->getSkeleton()->color.a < 1.0f) {
        return 0.0f;
    }
    // Half a pixel in this node's units: the floor and the edges are those of pixel centres.
    const cocos2d::Mat4 toWorld = getNodeToWorldTransform();
    // The diagonal entries are the scale of an unrotated transform: at scale 2, half a pixel is
    // 0.25 units. The lower bound prevents a division by zero.
    const float halfX = 0.5f / std::max(1e-3f, std::fabs(toWorld.m[0]));
    const float halfY = 0.5f / std::max(1e-3f, std::fabs(toWorld.m[5]));
    const cocos2d::Mat4 toParent = landscape->getNodeToParentTransform();
    std::vector<cocos2d::Rect> opaque;
    for (const spine::Slot& slot : landscape->getSkeleton()->getSlots()) {
        if (!slot.attachment || slot.attachment->type != spine::ATTACHMENT_REGION || slot.color.a < 1.0f) {
            continue;
        }
        const auto* attachment = static_cast<const spine::RegionAttachment*>(slot.attachment);
        const spine::RegionCoverage* coverage = landscape->getCoverage(attachment->region);
        if (!coverage || attachment->color.a < 1.0f || coverage->opaqueTop >= attachment->region->height) {
            continue;
        }
        float world[8];
        const spine::Bone& bone = *slot.bone;
        attachment->computeWorldVertices(bone.a, bone.b, bone.c, bone.d, bone.worldX, bone.worldY, world);
        cocos2d::Vec3 corners[4];
        for (int i = 0; i < 4; ++i) {
            corners[i] = cocos2d::Vec3(world[2 * i], world[2 * i + 1], 0.0f);
            toParent.transformPoint(&corners[i]);
        }
        // Only an upright rectangle: bottom-left, top-left, top-right, bottom-right.
        const float epsilon = 1e-3f;
        // Turned or mirrored regions are skipped, as their bounding box would claim corners they
        // do not cover.
        if (std::fabs(corners[0].x - corners[1].x) > epsilon ||
            std::fabs(corners[0].y - corners[3].y) > epsilon || corners[3].x <= corners[0].x ||
            corners[1].y <= corners[0].y) {
            continue;
        }
        const float w = float(attachment->region->width);
        const float h = float(attachment->region->height);
        const float left = corners[0].x;
        const float bottom = corners[0].y;
        const float width = corners[3].x - left;
        const float height = corners[1].y - bottom;
        // Texels [0.5, w - 0.5) x [opaqueTop + 0.5, h - 0.5), rows from the top.
        const float x0 = left + width * (0.5f / w);
        const float x1 = left + width * ((w - 0.5f) / w);
        const float y0 = bottom + height * (0.5f / h);
        // With 100 rows, an opaqueTop of 40 and a height of 200 units, the rectangle runs from 1
        // to 119 above the bottom.
        const float y1 = bottom + height * ((h - float(coverage->opaqueTop) - 0.5f) / h);
        opaque.emplace_back(x0, y0, x1 - x0, y1 - y0);
    }
    // From the first row of pixel centres up, as far as opaque rectangles across the whole width
    // reach without a gap.
    float floor = halfY;
    bool grown = true;
    // Slots come in drawing order, not by height, so a rectangle passed over once may fit after
    // another has raised the floor. With 90 to 200 listed before 0 to 100, the first pass reaches
    // 100 and the second 200. Each gain is strictly upward to one of finitely many edges, so the
    // loop ends.
    while (grown) {
        grown = false;
        for (const cocos2d::Rect& rect : opaque) {
            if (rect.getMinX() <= halfX && rect.getMaxX() > lastWidth - halfX && rect.getMinY() <= floor &&
                rect.getMaxY() > floor) {
                floor = rect.getMaxY();
                grown = true;
            }
        }
    }
    return floor > halfY ? floor : 0.0f;
}

void MainMenuBackground::drawSkyTexture(cocos2d::Renderer* renderer, float floor)
{
    skyAge = 0.0f;
    // The rows below the visible part need not be drawn, but for the one the visible part's
    // lowest row blends with.
    skyFloorRow = floor > 0.0f ? std::max(0, int(std::floor(floor / 2.0f)) - 1) : 0;
    const int clipRow = std::max(0, skyFloorRow - 1);
    cocos2d::Mat4 half;
    // The sky is laid out at full size, so it is halved to fit the texture.
    cocos2d::Mat4::createScale(0.5f, 0.5f, 1.0f, &half);
    // visit() leaves the sky hidden after each pass, and a hidden node would draw nothing here.
    sky->setVisible(true);
    skyTexture->beginWithClear(0.0f, 0.0f, 0.0f, 1.0f);
    if (clipRow > 0) {
        const cocos2d::Size size = skyTexture->getSprite()->getTexture()->getContentSizeInPixels();
        skyClipBox[0] = 0;
        skyClipBox[1] = clipRow;
        skyClipBox[2] = int(size.width);
        skyClipBox[3] = std::max(0, int(size.height) - clipRow);
        skyClipOn.init(0.0f);
        // The function runs when the renderer executes its queue, after this method has returned.
        // The commands, the box and the saved state are therefore members, and the two commands
        // must enclose the sky's own in the queue.
        skyClipOn.func = [this]() {
            skyClipWasOn = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
            glGetIntegerv(GL_SCISSOR_BOX, skyClipPrevious);
            glEnable(GL_SCISSOR_TEST);
            glScissor(skyClipBox[0], skyClipBox[1], skyClipBox[2], skyClipBox[3]);
        };
        renderer->addCommand(&skyClipOn);
    }
    sky->visit(renderer, half, FLAGS_TRANSFORM_DIRTY);
    if (clipRow > 0) {
        skyClipOff.init(0.0f);
        skyClipOff.func = [this]() {
            // Restores the scissor box and switch found before the sky, so that later drawing is
            // not clipped by this one.
            glScissor(skyClipPrevious[0], skyClipPrevious[1], skyClipPrevious[2], skyClipPrevious[3]);
            if (!skyClipWasOn) {
                glDisable(GL_SCISSOR_TEST);
            }
        };
        renderer->addCommand(&skyClipOff);
    }
    skyTexture->end();
}

void MainMenuBackground::cutSkyTexture(float floor)
{
    if (!skyTexture) {
        return;
    }
    cocos2d::Sprite* sprite = skyTexture->getSprite();
    const cocos2d::Size size = sprite->getTexture()->getContentSize();
    // Texture row k (from the bottom) covers this node's rows [2k, 2k + 2): the rows below
    // `row` lie under the landscape. The texture's own sampling is unchanged by the cut.
    const int row = floor > 0.0f ? std::max(0, int(std::floor(floor / 2.0f)) - 1) : 0;
    const cocos2d::Rect rect(0.0f, float(row), size.width, size.height - float(row));
    if (!sprite->getTextureRect().equals(rect)) {
        sprite->setTextureRect(rect);
        // The sprite is placed by its centre, which rises by half of what is cut from the bottom.
        // Cutting 100 of 540 rows moves it up 50, or 100 units after the texture's doubling, and
        // the remaining picture stays where it was.
        sprite->setPosition(0.0f, float(row) / 2.0f);
    }
}

void MainMenuBackground::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
                               uint32_t parentFlags)
{
    // After a cleaning onExit() the texture or sky may no longer be a child, and before layout()
    // there is no texture. The sky is then drawn directly and must be visible.
    if (!isVisible() || !skyTexture || skyTexture->getParent() != this || sky->getParent() != this) {
        if (sky) {
            sky->setVisible(true);
        }
        cocos2d::Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    const bool fast = isFastDrawing();
    const float floor = fast ? getLandscapeFloor() : 0.0f;
    const int row = floor > 0.0f ? std::max(0, int(std::floor(floor / 2.0f)) - 1) : 0;
    // A little less than the interval, so that at 60 frames per second every other frame draws;
    // at once when the visible part reaches below the rows drawn last time.
    if (skyAge < 0.0f || skyAge >= SkyRedrawInterval * 0.9f || row < skyFloorRow) {
        drawSkyTexture(renderer, floor);
    }
    // Comes after the possible redraw, so the rows shown are ones the texture holds: either just
    // drawn, or no lower than skyFloorRow.
    cutSkyTexture(floor);
    // The texture stands in for the sky in the node's own pass.
    sky->setVisible(false);
    cocos2d::Node::visit(renderer, parentTransform, parentFlags);
}

// Fits the layers to the given area. The texture is made anew only when the size changes or none
// exists yet, and this must be compared before lastWidth and lastHeight are updated below.
void MainMenuBackground::layout(float x, float y, float width, float height)
{
    // Rounding up makes the doubled texture cover odd sizes: a height of 1081 gives 541 rows,
    // which span 1082.
    const int textureWidth = std::max(1, int(std::ceil(width / 2.0f)));
    const int textureHeight = std::max(1, int(std::ceil(height / 2.0f)));
    if (!skyTexture || width != lastWidth || height != lastHeight) {
        if (skyTexture) {
            skyTexture->removeFromParent();
            skyTexture->release();
            skyTexture = nullptr;
        }
        skyTexture = cocos2d::RenderTexture::create(textureWidth, textureHeight,
                                                    cocos2d::Texture2D::PixelFormat::RGBA8888);
        if (skyTexture) {
            skyTexture->retain();
            skyTexture->getSprite()->getTexture()->setAntiAliasTexParameters();
            // The sky is opaque and the lowest layer: nothing under it to blend with.
            skyTexture->getSprite()->setBlendFunc(cocos2d::BlendFunc::DISABLE);
            // The texture is drawn around its centre, so at double scale this position puts its
            // lower left corner at the origin.
            skyTexture->setPosition(textureWidth, textureHeight);
            skyTexture->setScale(2.0f);
            addChild(skyTexture, -1);
            skyAge = -1.0f;
        } else {
            sky->setVisible(true);
        }
    }
    sky->setContentSize(cocos2d::Size(width, height));
    cloudLayer->setContentSize(cocos2d::Size(width, height));
    // The larger ratio fills the area and crops the rest: 2400 x 1080 gives 1.25, a landscape of
    // 2400 x 1350.
    const float scale = std::max(width / LandscapeWidth, height / LandscapeHeight);
    if (landscape) {
        landscape->setPosition(width / 2.0f, height / 2.0f);
        landscape->setContentSize(cocos2d::Size(LandscapeWidth, LandscapeHeight));
        landscape->setScale(scale);
    }
    logoIntroX = width * 0.5f;
    logoIntroY = height * 0.82f;
    logoMenuX = 150.0f;
    logoMenuY = height * 0.9f;
    logoMenuScale = scale * 0.65f;
    leafLayer->setContentSize(cocos2d::Size(width, height));
    shading->setContentSize(cocos2d::Size(width, height));
    blackCover->setPosition(x, y);
    blackCover->setContentSize(cocos2d::Size(width, height));
    // Repeating the same layout must not reach placeLogo(), which would hide a logo already shown
    // in the intro or set "idle" again in the menu.
    if (!laidOut || x != lastX || y != lastY || width != lastWidth || height != lastHeight) {
        laidOut = true;
        lastX = x;
        lastY = y;
        lastWidth = width;
        lastHeight = height;
        placeLogo();
    }
}

// Puts the logo where introMode wants it: hidden at the intro position until the intro track ends,
// or idling in the corner with the shading at full strength. It reads the targets layout()
// computes, so they must be current.
void MainMenuBackground::placeLogo()
{
    if (!logo) {
        return;
    }
    if (introMode) {
        logo->setVisible(false);
        logo->setPosition(logoIntroX, logoIntroY);
        return;
    }
    logo->setVisible(true);
    logo->setPosition(logoMenuX, logoMenuY);
    logo->setScale(logoMenuScale);
    logo->setAnimation(1, "idle", true);
    shading->setOpacity(255);
}

// Without a landscape nothing starts, and the finished callback is not called from here. Otherwise
// the leaves are cleared and held back until the intro track completes.
void MainMenuBackground::startIntro()
{
    if (!landscape) {
        return;
    }
    if (audio::AudioController::hasInstance()) {
        audio::AudioController::getInstance().playMusicChannelSound("bgm_intro_step1_zoom_in");
    }
    landscape->setAnimation(getIntroTrack(), IntroAnimation, false);
    removeLeaves();
    leavesEnabled = false;
    blackCover->setVisible(true);
    blackCover->setOpacity(255);
    // Fades the black away in half a second, then hides the cover so that it is no longer visited.
    blackCover->runAction(
        cocos2d::Sequence::create(cocos2d::FadeOut::create(0.5f), cocos2d::Hide::create(), nullptr));
}

// Moves the logo to its menu place within half a second while the landscape's own animation runs
// on. Later calls only reach the music, since logoMove stays set after the move has ended.
void MainMenuBackground::skipIntro()
{
    playMenuMusic();
    if (logoMove || !logo) {
        return;
    }
    logo->setVisible(true);
    logoMove = cocos2d::Sequence::create(
        cocos2d::Spawn::create(
            cocos2d::EaseSineOut::create(cocos2d::ScaleTo::create(0.5f, logoMenuScale)),
            cocos2d::EaseSineOut::create(cocos2d::MoveTo::create(0.5f, cocos2d::Vec2(logoMenuX, logoMenuY))),
            nullptr),
        cocos2d::CallFunc::create([this]() {
            // Must be cleared before placeLogo(), which would otherwise hide the logo again at the
            // intro position.
            introMode = false;
            placeLogo();
        }),
        nullptr);
    // The action manager drops a finished action; this reference keeps the pointer valid for the
    // check above and for getLogoMove().
    logoMove->retain();
    logo->runAction(logoMove);
    shading->runAction(cocos2d::EaseSineInOut::create(cocos2d::FadeTo::create(0.5f, 255)));
}

// Can be called repeatedly: the track is selected each time, but playback is refreshed only when
// nothing is playing, so running music is not disturbed. With music volume at zero or audio
// disabled, the selection is still made and only the start is left out.
void MainMenuBackground::playMenuMusic()
{
    std::shared_ptr<glimmerix::BackgroundAudioController> music =
        glimmerix::BackgroundAudioController::getInstance();
    const audio::SoundEntry* entry =
        audio::AudioList::getInstance() ? audio::AudioList::getInstance()->findEntry(MenuMusic) : nullptr;
    if (entry) {
        music->poolId = qvutil::MusicCategory;
        music->setActiveStates({entry->id});
    }
    const game::UserProfile* profile = game::UserProfile::getInstance();
    if (entry && profile->getVolumeMusic() > 0.0f && profile->isAudioEnabled() &&
        music->getPlaying().empty()) {
        music->refresh();
    }
}

} // namespace varnholt
