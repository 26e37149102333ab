#include "app/AppDelegate.h"
#include "scenes/core/IActiveStateChanged.h"

#include "app/ImageScaleSettings.h"
#include "audio/AudioController.h"
#include "engine/2d/Transition.h"
#include "engine/core/Director.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/textures/Configuration.h"
#include "engine/textures/Image.h"
#include "framework/animation/AnimationScriptCache.h"
#include "framework/audio/BackgroundAudioController.h"
#include "framework/resources/ResourceManager.h"
#include "game/instance/DailyRewardHelper.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioPause.h"
#include "platform/config/PluginRegistry.h"
#include "platform/device/DeviceInfo.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "platform/view/GLFWView.h"
#include "platform/view/ViewEvents.h"
#include "scenes/IntroScene.h"
#include "scenes/SceneSwitcher.h"
#include "ui/toolkit/UiSoundPlayer.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace varnholt {

namespace {

// A data folder the game cannot use leaves the save root empty: the game then writes nothing.
bool savingIsOn()
{
    return !qvutil::getLocationRoot(qvutil::SaveData).empty();
}

// What keeps a file from being written, when it is a name blocked by something of another kind
// that could not go aside (then no copy of the file may stand there); else that the previous copy
// is kept.
std::string whyNotWritten(const qvutil::FilePath& file)
{
    for (const qvutil::BlockedName& blocked : qvutil::getBlockedNames()) {
        if (blocked.path == file.getNativePath() ||
            blocked.path == file.getNativePath() + qvutil::FilePath::ScratchSuffix) {
            return ": " + blocked.path + " is in the way (" + blocked.reason + ")";
        }
    }
    return "; the previous copy is kept";
}

constexpr int DefaultFrameWidth = 1280;
constexpr int DefaultFrameHeight = 720;
constexpr const char* MoreGamesModule = "MyMoreGames";

// The image's pixels as RGBA8888 (cursor and icon need an alpha channel); empty when it did not load.
std::vector<unsigned char> rgbaPixels(const cocos2d::Image& image)
{
    std::vector<unsigned char> pixels;
    const unsigned char* data = image.getData();
    const size_t count = size_t(std::max(0, image.getWidth())) * size_t(std::max(0, image.getHeight()));
    if (!data || count == 0) {
        return pixels;
    }
    if (image.hasAlpha()) {
        pixels.assign(data, data + count * 4);
    } else {
        pixels.reserve(count * 4);
        for (size_t i = 0; i < count; ++i) {
            pixels.insert(pixels.end(), {data[i * 3], data[i * 3 + 1], data[i * 3 + 2], 255});
        }
    }
    return pixels;
}

} // namespace

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() = default;

bool AppDelegate::applicationDidFinishLaunching()
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::GLView* view = director->getOpenGLView();

    settleFirstStartResolution(view);
    addEventListeners(view);

    const cocos2d::Size frame = view ? view->getFrameSize() : cocos2d::Size::ZERO;
    setImageScaleSettings(desktopImageScaleSettings());
    director->setContentScaleFactor(1.0f);

    qvutil::addResourceSearchPath("images-content-4x");
    qvutil::addResourceSearchPath("images-ui-2x");
    qvutil::addResourceSearchPath("images-2x");

    if (view) {
        view->setDesignResolutionSize(frame.width, frame.height, cocos2d::ResolutionPolicy::EXACT_FIT);
    }
    applyCursorAndIcon(view);

    director->setProjection(cocos2d::Director::Projection::_2D);
    director->setDisplayStats(false);
    // The toolkit's controls and dialogs play their interface sounds through the game's audio.
    vhui::UiSoundPlayer::setPlayer(
        [](const std::string& soundId) { audio::AudioController::getInstance().playSound(soundId); });
    // The menus start games and return to the main menu through the scenes' loading scenes.
    game::scenes::installSceneSwitcher();

    startMoreGames();

    // The window is open: only now does the game write below the save root. A failed write
    // leaves the previous file, and the install id it holds, for the next start. Without a data
    // folder (said at the start) nothing is written.
    if (savingIsOn() && !qvplatform::writeFrameworkPlist()) {
        std::fprintf(stderr, "framework.plist could not be written%s.\n",
                     whyNotWritten(qvplatform::getFrameworkPlistFile()).c_str());
    }

    qvutil::dumpPluginRegistry();
    cocos2d::Configuration::getInstance();
    return true;
}

void AppDelegate::settleFirstStartResolution(cocos2d::GLView* view)
{
    game::UserProfile* profile = game::UserProfile::getInstance();
    if (profile->getResolutionWidth() != -1 && profile->getResolutionHeight() != -1) {
        return;
    }
    int width = DefaultFrameWidth;
    int height = DefaultFrameHeight;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
        if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) {
            width = mode->width;
            height = mode->height;
        }
    }
    profile->setResolutionWidth(width);
    profile->setResolutionHeight(height);
    if (view) {
        view->setFrameSize(float(width), float(height));
    }
}

void AppDelegate::addEventListeners(cocos2d::GLView* view)
{
    cocos2d::EventDispatcher* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();

    m_displayListener = cocos2d::EventListenerCustom::create(
        cocos2d::EVENT_PRIMARY_DISPLAY_RESOLUTION_CHANGED, [view](cocos2d::EventCustom* event) {
            if (!view || event->getEventName() != cocos2d::EVENT_PRIMARY_DISPLAY_RESOLUTION_CHANGED) {
                return;
            }
            const auto* size = static_cast<const std::pair<float, float>*>(event->getUserData());
            if (!size) {
                return;
            }
            const cocos2d::Size wanted(std::max(float(MinimumFrameWidth), size->first),
                                       std::max(float(MinimumFrameHeight), size->second));
            if (!wanted.equals(view->getFrameSize())) {
                view->setFrameSize(wanted.width, wanted.height);
            }
        });
    dispatcher->addEventListenerWithFixedPriority(m_displayListener, 1);

    m_resizedListener = cocos2d::EventListenerCustom::create(
        cocos2d::EVENT_GLVIEW_WINDOW_RESIZED, [view](cocos2d::EventCustom* event) {
            if (!view || event->getEventName() != cocos2d::EVENT_GLVIEW_WINDOW_RESIZED) {
                return;
            }
            const cocos2d::Size frame = view->getFrameSize();
            view->setDesignResolutionSize(frame.width, frame.height, cocos2d::ResolutionPolicy::EXACT_FIT);
        });
    dispatcher->addEventListenerWithFixedPriority(m_resizedListener, 1);
}

void AppDelegate::applyCursorAndIcon(cocos2d::GLView* view)
{
    auto* desktopView = dynamic_cast<cocos2d::GLFWView*>(view);
    if (!desktopView) {
        return;
    }
    // A picture that fails to load leaves the window's default cursor or icon in place.
    auto* cursor = new cocos2d::Image();
    cursor->initWithImageFile("images/hud/cursor.png");
    const std::vector<unsigned char> cursorPixels = rgbaPixels(*cursor);
    if (!cursorPixels.empty()) {
        desktopView->setCursor(cursor->getWidth(), cursor->getHeight(), cursorPixels.data(),
                               cursor->getWidth() / 2, cursor->getHeight() / 2);
    }
    cursor->release();

    auto* icon = new cocos2d::Image();
    icon->initWithImageFile("images/hud/window_icon.png");
    const std::vector<unsigned char> iconPixels = rgbaPixels(*icon);
    if (!iconPixels.empty()) {
        desktopView->setIcon(icon->getWidth(), icon->getHeight(), iconPixels.data());
    }
    icon->release();
}

void AppDelegate::startMoreGames()
{
    qvutil::MoreGamesManager* manager = qvutil::MoreGamesManager::getInstance();
    manager->addDelegate(this, "");
    manager->init();
    if (manager->isInitialized()) {
        if (qvinternal::MoreGamesConnector* connector = manager->getConnector(MoreGamesModule)) {
            connector->showMoreGames();
        }
    }
}

void AppDelegate::onMoreGamesClosed(const std::string&)
{
    qvutil::MoreGamesManager::destroyInstance();
    // The intro goes on to the main menu.
    if (cocos2d::Scene* scene = game::scenes::IntroScene::create()) {
        cocos2d::Director::getInstance()->runWithScene(scene);
    }
}

void AppDelegate::applicationDidEnterBackground()
{
    notifyActiveStateChanged(false);
    if (m_pauseOnBackground) {
        cocos2d::Director::getInstance()->pause();
        runDailyRewardHooks();
        qvutil::suspendAudio();
    }
    saveProfile();
    // Closing the window comes here first; the termination hook then has nothing left to save.
    m_profileSavedInBackground = true;
}

void AppDelegate::applicationWillEnterForeground()
{
    m_profileSavedInBackground = false;
    notifyActiveStateChanged(true);
    if (m_pauseOnBackground) {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        if (director->isPaused()) {
            director->resume();
        }
        qvutil::resumeAudio();
    }
}

void AppDelegate::applicationWillTerminate()
{
    // Quitting from the game (the last scene popped, Escape, a gamepad's start button) does not
    // pass through the background handler: the profile is saved here then, once.
    if (!m_profileSavedInBackground) {
        saveProfile();
        m_profileSavedInBackground = true;
    }
    if (cocos2d::Director* director = cocos2d::Director::peekInstance()) {
        cocos2d::EventDispatcher* dispatcher = director->getEventDispatcher();
        if (m_displayListener) {
            dispatcher->removeEventListener(m_displayListener);
        }
        if (m_resizedListener) {
            dispatcher->removeEventListener(m_resizedListener);
        }
    }
    m_displayListener = nullptr;
    m_resizedListener = nullptr;
    tearDownGameServices();

    // Sound stops while the director and the main-thread queue still exist: its players are engine
    // objects and report back through the queue.
    qvutil::AudioEngine* audio = qvutil::AudioEngine::getInstance();
    if (audio->isStarted()) {
        glimmerix::BackgroundAudioController::getInstance()->stop();
        audio->shutdown();
    }
}

void AppDelegate::runDailyRewardHooks()
{
    // The first call of the process records the start day in the profile when it has none.
    DailyRewardHelper::getInstance();
}

void AppDelegate::tearDownGameServices()
{
    // The game's audio controller goes while the audio engine still runs; the map objects' cache
    // of building drawable definitions is emptied here once it exists. No interface sound may
    // make a new controller after it.
    vhui::UiSoundPlayer::setPlayer(nullptr);
    audio::AudioController::destroyInstance();
    // The cached skeletons, shaders and animations hold GL objects of the window's context, which
    // is gone by the end of the process.
    util::ResourceManager::destroyInstance();
    util::AnimationScriptCache::clear();
}

void AppDelegate::notifyActiveStateChanged(bool active)
{
    cocos2d::Scene* running = cocos2d::Director::getInstance()->getRunningScene();
    // A switch of scenes runs for a few seconds (the map's title card): the scene it brings in is
    // the one the player sees, and the one a close must save.
    if (auto* switching = dynamic_cast<cocos2d::TransitionScene*>(running)) {
        running = switching->getInScene();
    }
    if (auto* listener = dynamic_cast<IActiveStateChanged*>(running)) {
        listener->onActiveStateChanged(active);
    }
}

void AppDelegate::saveProfile()
{
    game::UserProfile* profile = game::UserProfile::peekInstance();
    if (!profile || !profile->isLoaded() || !savingIsOn()) {
        return;
    }
    try {
        if (!profile->save()) {
            std::fprintf(stderr, "The player profile could not be saved%s.\n",
                         whyNotWritten(profile->getProfileFile()).c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "The player profile could not be saved: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "The player profile could not be saved.\n");
    }
}

} // namespace varnholt
