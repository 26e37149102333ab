// The base of the scenes that stand between two states of the program (the intro and the game,
// menu and theme-switch loading scenes). It brings a preload list of textures into the texture
// cache without stalling the frame: one worker thread reads and decodes each image and copies its
// pixels into a mapped pixel-unpack buffer; the main thread then creates one texture per frame
// from that buffer (an image larger than the buffer is uploaded from its own memory), after which
// the worker reads the texture's sprite sheet. The worker decodes one image ahead: while the main
// thread waits for the frame that uploads an image, the next one is decoded, and it is copied into
// the buffer once the upload has freed it. So at most one image is decoding and one result waits.
// A texture already in the cache counts as loaded when frames show it; one that a purge left
// without frames (a node of the scene before still showed it) has its sheet read again onto it.
// The worker makes no GL call; the image mutex guards the result queue and the release of queued
// images, never a decode, so the main thread does not wait for the worker. It also purges the
// caches by flags before a preload, holds the scene's loading view and a step counter for the
// subclass's per-frame step machine.
//
// The subclass drives it from its update: purge, startPreloading, updatePreload every frame until
// it answers true, then its own steps.
#pragma once

#include "platform/files/FilePath.h"
#include "scenes/TexturePreload.h"
#include "scenes/core/SceneBase.h"
#include "scenes/core/SceneStarts.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace cocos2d {
class CCPixelBuffer;
class Image;
class Texture2D;
} // namespace cocos2d

namespace glimmerix {
class Executor;
}

namespace vhui {
class LoadingSceneView;
}

class LoadingScene : public game::scenes::SceneBase {
public:
    // 2048 x 2048 pixels of four bytes: the largest sheet the game ships. The GL driver allocates
    // and clears the whole buffer when it is made, so its size is paid in time before the first
    // upload and in memory while the scene lasts; a larger picture is uploaded from its own memory.
    static constexpr std::size_t DefaultPixelBufferSize = 16u * 1024u * 1024u;
    // The message of a game that could not be loaded (and of a main menu that could not be made).
    static constexpr const char* FailedLoadingText = game::scenes::FailedLoadingText;

    // Purge flags.
    static constexpr int PurgeAnimationScripts = 1;
    static constexpr int PurgeTileFrames = 2;
    static constexpr int PurgeOtherSpriteFrames = 4;
    static constexpr int PurgeUnusedTextures = 8;

    ~LoadingScene() override;

    // Gives the main menu and the map scene the loading scenes they go on to (SceneStarts), once;
    // done at start-up and again by every loading scene that is made.
    static void installSceneStarts();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Makes the scene's view, stores it as the loading view and makes it the UI stack's base state.
    virtual void createView() {}
    virtual void fillPreloadList() = 0;
    virtual void onTransitionFinished() {}
    // One upload per frame; true once every entry is done.
    virtual bool updatePreload();
    virtual void purgeCaches(int flags);

    // Maps the pixel buffer and submits the first entry.
    void startPreloading();

    // The steps that bring the preload list in, in this order: purge the caches by the scene's
    // flags, purge the unused textures, a frame's pause, start the preload, wait for it, a frame's
    // pause. A scene numbers them from one step of its own on.
    enum PreloadStep : int {
        PreloadPurgeCaches,
        PreloadPurgeTextures,
        PreloadPause,
        PreloadStart,
        PreloadWait,
        PreloadPause2,
        PreloadStepCount
    };
    // When the step counter stands at one of those steps, numbered from `first`, runs it and
    // moves the counter on (past the wait only once the preload is done); otherwise does nothing.
    void runPreloadStep(int first, int purgeFlags);

    // The pixel buffer's size for the next startPreloading (tests give a small one).
    void setPixelBufferSize(std::size_t size) { pixelBufferSize = size; }
    // Tests: waits up to `limit` until the worker waits for the pixel buffer to be freed by an
    // upload; false when it did not come to that.
    bool waitUntilWorkerWaitsForBuffer(std::chrono::milliseconds limit);

    const util::TexturePreloadList& getPreloadList() const { return preloadList; }
    int getLoadedImageCount() const { return loadedImageCount.load(); }
    vhui::LoadingSceneView* getLoadingView() const { return loadingView; }
    int getStepCounter() const { return stepCounter; }
    float getStepProgress() const { return stepProgress; }
    // Uploads that went through the pixel buffer and those that came from the image's memory.
    int getBufferedUploadCount() const { return bufferedUploads; }
    int getDirectUploadCount() const { return directUploads; }

protected:
    LoadingScene();

    // Replaces the loading view (retained) and makes it the UI stack's base state.
    void setLoadingView(vhui::LoadingSceneView* view);
    // Replaces this scene by a new main menu (the menu form) through a fade of that length; a
    // failed game load shows its message with the reason there. When the menu cannot be made, the
    // message shows over this scene instead, and closing it, by any answer, tries again: the player
    // is never left on a finished loading view.
    void replaceWithMainMenu(float fadeDuration, bool loadFailed, const std::string& reason);

    int workerCount = 1;
    util::TexturePreloadList preloadList;
    std::atomic<int> loadedImageCount{0};
    float stepProgress = 0.0f;
    vhui::LoadingSceneView* loadingView = nullptr;
    int stepCounter = 0;
    // The preload's name in the start-up trace.
    std::string preloadTraceName = "preload";

private:
    struct Result {
        std::string name;
        float scale = 1.0f;
        qvutil::FilePath file;
        cocos2d::Image* image = nullptr;
        cocos2d::CCPixelBuffer* buffer = nullptr;
        // The pixels were copied into the buffer, which stays taken until they are uploaded.
        bool buffered = false;
    };

    // Waits until the buffer is free and takes it; false when the scene is going.
    bool takeBuffer(cocos2d::CCPixelBuffer* buffer);
    void freeBuffer(cocos2d::CCPixelBuffer* buffer);

    // Marks the entries whose texture is in the cache while no frame shows it: a purge took the
    // frames while a node of the scene that left still showed the texture, so the cache kept it.
    // Their sheets are read again onto that texture instead of counting it as loaded.
    void findSheetsWithoutFrames();
    void submitNext(cocos2d::CCPixelBuffer* buffer);
    void loadImage(const util::TexturePreloadEntry& entry, cocos2d::CCPixelBuffer* buffer);
    void loadSpriteSheet(const std::string& name, float scale, cocos2d::Texture2D* texture);

    std::mutex imageMutex;
    std::mutex spriteSheetMutex;
    std::deque<Result> results;
    std::vector<cocos2d::CCPixelBuffer*> pixelBuffers;
    std::size_t nextIndex = 0;
    std::vector<bool> sheetWithoutFrames;
    // The cached textures whose sheets are read again, held until the scene goes.
    std::vector<cocos2d::Texture2D*> rereadTextures;
    // Images submitted and not yet taken from the result queue (main thread).
    int inFlight = 0;
    // The buffers holding pixels not yet uploaded, and the scene's end, under the buffer mutex.
    std::mutex bufferMutex;
    std::condition_variable bufferFreed;
    std::vector<cocos2d::CCPixelBuffer*> takenBuffers;
    bool stopping = false;
    bool workerWaitsForBuffer = false;
    std::size_t pixelBufferSize = DefaultPixelBufferSize;
    int bufferedUploads = 0;
    int directUploads = 0;
    bool preloadTraced = false;
    std::unique_ptr<glimmerix::Executor> pool;
};
