/*
 * Preloads a list of textures and their sprite sheets while a loading view is shown. submitNext
 * hands entries to the worker, where loadImage decodes a file, copies the pixels into a mapped
 * pixel buffer if they fit and queues a Result. On the main thread updatePreload takes one Result
 * per call, uploads it, frees the buffer, sends the sheet back to the worker and submits the next
 * entry. loadedImageCount rises once for each settled entry, failed ones included, and the preload
 * is done when it reaches the list's size. Derived scenes fill the list and drive the steps from
 * their update.
 */
#include "scenes/LoadingScene.h"

#include "engine-ext/sprites/CCPixelBuffer.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Transition.h"
#include "engine/base/StartupTrace.h"
#include "engine/core/Director.h"
#include "engine/textures/Image.h"
#include "engine/textures/TextureCache.h"
#include "framework/animation/AnimationScriptCache.h"
#include "framework/core/Executor.h"
#include "framework/core/ReadFile.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/NodeUtils.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "scenes/LoadingSceneView.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// With a single worker thread the jobs do not overlap: when an image has to wait for the pixel
// buffer, the job that filled it has already queued its result, so the next updatePreload can free
// it.
LoadingScene::LoadingScene() : pool(std::make_unique<glimmerix::Executor>(1))
{
    installSceneStarts();
}

LoadingScene::~LoadingScene()
{
    // The worker goes first: queued jobs are dropped and the running one finishes, also when it
    // waits for the buffer.
    {
        std::lock_guard<std::mutex> lock(bufferMutex);
        stopping = true;
    }
    bufferFreed.notify_all();
    pool.reset();
    for (cocos2d::Texture2D* texture : rereadTextures) {
        texture->release();
    }
    rereadTextures.clear();
    for (cocos2d::CCPixelBuffer* buffer : pixelBuffers) {
        buffer->release();
    }
    pixelBuffers.clear();
    // Decoded images that were not uploaded still carry the worker's reference. No lock is needed,
    // since the worker has ended.
    for (Result& result : results) {
        if (result.image) {
            result.image->release();
        }
    }
    results.clear();
    if (loadingView) {
        loadingView->release();
        loadingView = nullptr;
    }
#if defined(__GLIBC__)
    // The loading left free memory scattered over the heaps (sheet descriptions, file data):
    // hand it back rather than carry it through the coming scene.
    malloc_trim(0);
#endif
}

bool LoadingScene::init()
{
    if (!SceneBase::init()) {
        return false;
    }
    // Reaches the derived scene's override, which works because init runs after construction; a
    // call from the constructor would not get there.
    fillPreloadList();
    createView();
    stepProgress = 0.0f;
    if (loadingView) {
        loadingView->setProgress(0.0f);
    }
    return true;
}

// Retains the new view before releasing the old one. Null drops the scene's reference but leaves
// the stack's base state as it was.
void LoadingScene::setLoadingView(vhui::LoadingSceneView* view)
{
    if (view == loadingView) {
        return;
    }
    if (view) {
        view->retain();
    }
    if (loadingView) {
        loadingView->release();
    }
    loadingView = view;
    if (uiStack && view) {
        uiStack->setBaseState(view);
    }
}

void LoadingScene::replaceWithMainMenu(float fadeDuration, bool loadFailed, const std::string& reason)
{
    cocos2d::Scene* menu = varnholt::MainMenuScene::createScene(1);
    if (menu) {
        if (auto* mainMenu = dynamic_cast<varnholt::MainMenuScene*>(menu); mainMenu && loadFailed) {
            mainMenu->showLoadingFailure(reason);
        }
        cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFade::create(fadeDuration, menu));
        return;
    }
    // No menu could be made, so this scene stays and asks. Any answer tries again with the same
    // arguments, so the reason is still shown by the menu that finally opens.
    vhui::QuestionPopupWidget* message =
        vhui::QuestionPopupWidget::create(FailedLoadingText, nullptr, nullptr, reason);
    if (!message || !uiStack) {
        return;
    }
    // The popup lives on this scene's stack: the scene outlives its answer.
    message->setOnResult([this, fadeDuration, loadFailed, reason](const std::string&) {
        replaceWithMainMenu(fadeDuration, loadFailed, reason);
    });
    uiStack->push(message);
}

void LoadingScene::onEnterTransitionDidFinish()
{
    SceneBase::onEnterTransitionDidFinish();
    onTransitionFinished();
    // The loading steps begin only now, so their long frames do not disturb the transition into
    // this scene.
    scheduleUpdate();
}

void LoadingScene::onExit()
{
    // The children are removed for good, so a scene that has exited cannot be entered again with
    // its old contents.
    removeAllChildrenWithCleanup(true);
    SceneBase::onExit();
    unscheduleUpdate();
}

// Runs the preload block of a derived scene's step machine, whose first step has the number first:
// with first 4 and stepCounter 6 the switch sees 2. A finished step advances stepCounter by one;
// PreloadWait returns early and so repeats until the preload is done. Numbers outside the block
// leave the counter alone for the scene's own steps.
void LoadingScene::runPreloadStep(int first, int purgeFlags)
{
    switch (stepCounter - first) {
    case PreloadPurgeCaches:
        purgeCaches(purgeFlags);
        break;
    case PreloadPurgeTextures:
        purgeCaches(PurgeUnusedTextures);
        break;
    case PreloadPause:
    case PreloadPause2:
        break;
    case PreloadStart:
        startPreloading();
        cocos2d::StartupTrace::begin("loading step: wait for the preload");
        break;
    case PreloadWait:
        if (!updatePreload()) {
            return;
        }
        cocos2d::StartupTrace::end("loading step: wait for the preload");
        break;
    default:
        return;
    }
    ++stepCounter;
}

void LoadingScene::startPreloading()
{
    loadedImageCount.exchange(0);
    findSheetsWithoutFrames();
    cocos2d::StartupTrace::begin(preloadTraceName + " (" + std::to_string(preloadList.size()) + " sheets)");
    preloadTraced = true;
    for (int i = 0; i < workerCount; ++i) {
        // The buffer takes its size as an int, so a larger pixelBufferSize is cut to the greatest
        // int. It is mapped here because the worker only copies into the mapped memory and leaves
        // the graphics calls to this thread.
        auto* buffer = new cocos2d::CCPixelBuffer(int(std::min<std::size_t>(pixelBufferSize, 0x7fffffff)));
        pixelBuffers.push_back(buffer);
        buffer->bind();
        buffer->mapWriteOnly();
        buffer->unbind();
        // With five uncached entries this queues 0 and 1; entry 2 follows when updatePreload takes
        // the first result. An empty list queues nothing, and the first updatePreload reports it
        // as done.
        submitNext(buffer);
        if (nextIndex >= preloadList.size()) {
            break;
        }
    }
}

void LoadingScene::findSheetsWithoutFrames()
{
    // Before the worker starts: it adds frames to the cache.
    sheetWithoutFrames.assign(preloadList.size(), false);
    const std::unordered_set<cocos2d::Texture2D*> shown =
        cocos2d::SpriteFrameCache::getInstance()->getFrameTextures();
    std::vector<cocos2d::Texture2D*> found;
    // Marks entries whose texture is cached but has no frames left, so that submitNext reads their
    // sheet again without decoding the image. If two entries share such a texture only the first
    // is marked, which saves reading the sheet twice.
    for (std::size_t i = 0; i < preloadList.size(); ++i) {
        cocos2d::Texture2D* texture = util::loadTextureAnySuffix(preloadList[i].name);
        if (texture && !shown.count(texture) &&
            std::find(found.begin(), found.end(), texture) == found.end()) {
            found.push_back(texture);
            sheetWithoutFrames[i] = true;
        }
    }
}

// Runs on the main thread only, like all other uses of inFlight and nextIndex, so neither needs a
// lock. Cached entries take no place in inFlight, and the loop passes over them until two images
// are under way or the list ends.
void LoadingScene::submitNext(cocos2d::CCPixelBuffer* buffer)
{
    // One image in the buffer or waiting for its upload, and the next one decoding.
    constexpr int DecodeAhead = 2;
    while (inFlight < DecodeAhead && nextIndex < preloadList.size()) {
        const std::size_t index = nextIndex++;
        const util::TexturePreloadEntry entry = preloadList[index];
        if (cocos2d::Texture2D* cached = util::loadTextureAnySuffix(entry.name)) {
            if (index < sheetWithoutFrames.size() && sheetWithoutFrames[index]) {
                // Held until the scene goes: the last node showing it may let the cache drop it
                // while the worker reads the sheet.
                cached->retain();
                rereadTextures.push_back(cached);
                pool->enqueue([this, entry, cached]() { loadSpriteSheet(entry.name, entry.scale, cached); });
            } else {
                loadedImageCount.fetch_add(1);
            }
            continue;
        }
        ++inFlight;
        pool->enqueue([this, entry, buffer]() { loadImage(entry, buffer); });
    }
}

// Claims the buffer for one image, from the copy until freeBuffer after its upload. Blocks the
// worker while the previous image's pixels are still inside, and returns false without claiming
// anything when the scene is being destroyed.
bool LoadingScene::takeBuffer(cocos2d::CCPixelBuffer* buffer)
{
    std::unique_lock<std::mutex> lock(bufferMutex);
    const auto freed = [this, buffer]() {
        return stopping || std::find(takenBuffers.begin(), takenBuffers.end(), buffer) == takenBuffers.end();
    };
    if (!freed()) {
        workerWaitsForBuffer = true;
        // Wakes waitUntilWorkerWaitsForBuffer, which sleeps on the same condition variable. As
        // both kinds of waiter share it, each notification has to go to all of them.
        bufferFreed.notify_all();
        bufferFreed.wait(lock, freed);
        workerWaitsForBuffer = false;
    }
    if (stopping) {
        return false;
    }
    takenBuffers.push_back(buffer);
    return true;
}

// Returns true as soon as the worker is blocked in takeBuffer, and false if that has not happened
// within the limit.
bool LoadingScene::waitUntilWorkerWaitsForBuffer(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(bufferMutex);
    return bufferFreed.wait_for(lock, limit, [this]() { return workerWaitsForBuffer; });
}

void LoadingScene::freeBuffer(cocos2d::CCPixelBuffer* buffer)
{
    {
        std::lock_guard<std::mutex> lock(bufferMutex);
        takenBuffers.erase(std::remove(takenBuffers.begin(), takenBuffers.end(), buffer), takenBuffers.end());
    }
    bufferFreed.notify_all();
}

// Worker job for one entry. The suffixes are tried in order and the first existing file decides:
// if it is damaged, later suffixes are not tried. Each way out queues a Result, except when the
// scene is being destroyed.
void LoadingScene::loadImage(const util::TexturePreloadEntry& entry, cocos2d::CCPixelBuffer* buffer)
{
    for (const std::string& suffix : util::getTextureSuffixes()) {
        const qvutil::FilePath file(entry.name + suffix, qvutil::Resources);
        if (!file.exists()) {
            continue;
        }
        const cocos2d::StartupTrace::Scope trace(preloadTraceName + ": decode " + entry.name);
        glimmerix::ByteBuffer data = glimmerix::readFile(file);
        // The image is the worker's own until it is queued, so decoding needs no lock and the
        // main thread never waits for it.
        auto* image = new cocos2d::Image();
        const bool decoded =
            !data.empty() && image->initWithImageData(data.data, data.size) && image->getData();
        if (!decoded) {
            // A damaged file counts as done without a texture.
            image->release();
            loadedImageCount.fetch_add(1);
            std::lock_guard<std::mutex> lock(imageMutex);
            // Queued even without an image, because updatePreload lowers inFlight and submits the
            // next entry only when it takes a result.
            results.push_back({entry.name, entry.scale, qvutil::FilePath(), nullptr, buffer});
            return;
        }
        // Only what fits goes into the buffer; a larger image is uploaded from its own memory. The
        // buffer may still hold the previous image's pixels: the copy waits for their upload.
        const std::size_t length = std::size_t(std::max<ssize_t>(0, image->getDataLen()));
        bool buffered = false;
        if (buffer && length <= buffer->getUploadCapacity()) {
            if (!takeBuffer(buffer)) {
                image->release();
                // The destructor is waiting for this job, so neither a result nor a count is
                // needed any more.
                return;
            }
            // The main thread maps the buffer again right after each upload, before freeing it.
            if (buffer->mapped && buffer->data) {
                std::memcpy(buffer->data, image->getData(), length);
                buffered = true;
            } else {
                // Given back at once, because updatePreload frees the buffer only for results
                // marked as buffered.
                freeBuffer(buffer);
            }
        }
        std::lock_guard<std::mutex> lock(imageMutex);
        results.push_back({entry.name, entry.scale, file, image, buffer, buffered});
        return;
    }
    loadedImageCount.fetch_add(1);
    std::lock_guard<std::mutex> lock(imageMutex);
    results.push_back({entry.name, entry.scale, qvutil::FilePath(), nullptr, buffer});
}

void LoadingScene::loadSpriteSheet(const std::string& name, float scale, cocos2d::Texture2D* texture)
{
    {
        const cocos2d::StartupTrace::Scope trace(preloadTraceName + ": sheet " + name);
        std::lock_guard<std::mutex> lock(spriteSheetMutex);
        qvutil::SpriteSheetRequest request(qvutil::FilePath(name, qvutil::Resources), texture);
        request.scale = scale;
        request.keepPngExtension |= 1;
        qvutil::loadSpriteSheet(request);
    }
    // Counted after the sheet has been read, so updatePreload cannot report the end while a sheet
    // is still being loaded.
    loadedImageCount.fetch_add(1);
}

bool LoadingScene::updatePreload()
{
    Result result;
    bool taken = false;
    {
        // The lock covers only the removal from the queue, so the worker can add results during
        // the upload. Taking one result per call spreads the uploads over the frames.
        std::lock_guard<std::mutex> lock(imageMutex);
        if (!results.empty()) {
            result = results.front();
            results.pop_front();
            taken = true;
        }
    }
    if (taken) {
        --inFlight;
        cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
        const std::string key = result.image ? qvutil::engineFileName(result.file) : std::string();
        // submitNext could not notice this: with two images under way, entries 0 and 1 of the same
        // name are both sent to decoding before the first texture is in the cache.
        if (result.image && cache->getTextureForKey(key)) {
            // The same name twice in a row: the first one's texture and sheet serve both.
            loadedImageCount.fetch_add(1);
            if (result.buffered) {
                freeBuffer(result.buffer);
            }
            submitNext(result.buffer);
            std::lock_guard<std::mutex> lock(imageMutex);
            result.image->release();
        } else if (result.image) {
            // Set only if this image's pixels were copied into the buffer; otherwise addImage gets
            // null and uploads from the image's own memory.
            cocos2d::CCPixelBuffer* buffer =
                result.buffered && result.buffer && result.buffer->mapped ? result.buffer : nullptr;
            const bool fits = buffer != nullptr;
            cocos2d::StartupTrace::begin(preloadTraceName + ": upload " + result.name);
            cocos2d::Texture2D* texture = cache->addImage(result.image, key, buffer);
            cocos2d::StartupTrace::end(preloadTraceName + ": upload " + result.name);
            if (result.buffered) {
                // Uploaded (and mapped again): the next image may be copied in.
                freeBuffer(result.buffer);
            }
            if (texture) {
                ++(fits ? bufferedUploads : directUploads);
                const std::string name = result.name;
                const float scale = result.scale;
                pool->enqueue([this, name, scale, texture]() { loadSpriteSheet(name, scale, texture); });
            } else {
                loadedImageCount.fetch_add(1);
            }
            submitNext(result.buffer);
            std::lock_guard<std::mutex> lock(imageMutex);
            result.image->release();
        } else {
            submitNext(result.buffer);
        }
    }
    // Checked in each call, also when no result was taken, because sheet jobs raise the count from
    // the worker. preloadTraced closes the trace once, even if the method is called again
    // afterwards.
    const bool done = loadedImageCount.load() >= int(preloadList.size());
    if (done && preloadTraced) {
        preloadTraced = false;
        cocos2d::StartupTrace::end(preloadTraceName + " (" + std::to_string(preloadList.size()) + " sheets)");
    }
    return done;
}

// Empties the caches chosen by the flags but spares the textures of the coming preload list, so
// that these need no new decoding. They are retained during the purge, each one once, even if
// several entries share it.
void LoadingScene::purgeCaches(int flags)
{
    if (flags & PurgeAnimationScripts) {
        util::AnimationScriptCache::clear();
    }
    if (flags & PurgeTileFrames) {
        game::scenes::mapscene::clearTileFrameLists();
    }
    std::vector<cocos2d::Texture2D*> keep;
    for (const util::TexturePreloadEntry& entry : preloadList) {
        cocos2d::Texture2D* texture = util::loadTextureAnySuffix(entry.name);
        if (texture && std::find(keep.begin(), keep.end(), texture) == keep.end()) {
            texture->retain();
            keep.push_back(texture);
        }
    }
    // Has to come before the removal of unused textures: a sprite frame holds a reference to its
    // texture, which would otherwise still count as used.
    if (flags & PurgeOtherSpriteFrames) {
        cocos2d::SpriteFrameCache* frames = cocos2d::SpriteFrameCache::getInstance();
        for (const util::TexturePreloadEntry& entry : util::getAllPreloadLists()) {
            cocos2d::Texture2D* texture = util::loadTextureAnySuffix(entry.name);
            if (texture && std::find(keep.begin(), keep.end(), texture) == keep.end()) {
                frames->removeSpriteFramesFromTexture(texture);
            }
        }
    }
    if (flags & PurgeUnusedTextures) {
        // Drops the textures that only the cache still holds; the extra reference from above keeps
        // those in keep out of this.
        cocos2d::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    }
    for (cocos2d::Texture2D* texture : keep) {
        texture->release();
    }
}
