#include "scenes/mapscene/MapScene.h"

#include "audio/AudioController.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Transition.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/DeleteHold.h"
#include "engine/base/StartupTrace.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Image.h"
#include "engine/textures/TextureCache.h"
#include "framework/l10n/Localization.h"
#include "framework/sprites/SpriteSheet.h"
#include "game/drawables/RenderSwitchMask.h"
#include "game/instance/GameInstance.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameGroup.h"
#include "game/instance/Season.h"
#include "game/instance/Theme.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/instance/VarnholtSaveGameUtil.h"
#include "game/quests/EventHandler.h"
#include "game/world/TileMap.h"
#include "scenes/core/SceneStarts.h"
#include "scenes/mapscene/BgmController.h"
#include "scenes/mapscene/ControllerHandlerMap.h"
#include "scenes/mapscene/GameController.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/BuildingCoverageViewMode.h"
#include "scenes/mapscene/modes/BuildingViewMode.h"
#include "scenes/mapscene/modes/FollowMode.h"
#include "scenes/mapscene/modes/MapBuildMode.h"
#include "scenes/mapscene/modes/MapEraseMode.h"
#include "scenes/mapscene/modes/PlacementMarker.h"
#include "scenes/mapscene/modes/QuickMenuMode.h"
#include "scenes/mapscene/modes/TicketAffectedViewMode.h"
#include "ui/framework/PostProcessWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/Overlay.h"
#include "ui/hud/TileMapWidget.h"
#include "ui/hud/VarnholtGameUi.h"
#include "ui/menus/QuestionAsking.h"
#include "ui/menus/saves/SaveDescriptions.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

#include <GL/glew.h>

#include <cmath>

namespace game::scenes::mapscene {

namespace {

std::function<void()>& exitHandler()
{
    static std::function<void()> handler;
    return handler;
}

MapScene::LeavingSaveHandler& leavingSaveHandler()
{
    static MapScene::LeavingSaveHandler handler;
    return handler;
}

} // namespace

void MapScene::setExitHandler(std::function<void()> handler)
{
    exitHandler() = std::move(handler);
}

void MapScene::setLeavingSaveHandler(LeavingSaveHandler handler)
{
    leavingSaveHandler() = std::move(handler);
}

MapScene* MapScene::create(game::GameInstance* game, const std::vector<TileLayoutEntry>& layout)
{
    auto* scene = new MapScene();
    if (!scene->init(game, layout)) {
        // The scene owns the game from here on, also when it could not be made.
        if (!scene->gameInstance && game) {
            game->destroySubsystems();
            delete game;
        }
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool MapScene::init(game::GameInstance* game, const std::vector<TileLayoutEntry>& layout)
{
    if (!game || !game->getMap() || !SceneBase::init()) {
        return false;
    }
    gameInstance = game;
    // A save failure of an earlier game is news again in this one.
    varnholt::VarnholtSaveGameUtil::forgetToldFailure();
    // The frames and backgrounds of the in-game menu and the popups.
    vhui::loadToolkitImages();
    tileMapLayer = TileMapLayer::create(this, game->getMap(), layout);
    if (!tileMapLayer) {
        return false;
    }
    tileMapLayer->retain();
    addChild(tileMapLayer, -1);

    gameController = new GameController();
    gameController->init(game, this, tileMapLayer);
    gamepadHandler = new ControllerHandlerMap();
    gamepadHandler->setScene(this, tileMapLayer);

    gameUi = new VarnholtGameUi(this);
    // The windows' blurred background gets its textures with the HUD's first layout, not when
    // the first window opens. The map lies outside the UI (the UI's scale must not scale it), so
    // the stack is given a way to draw it into that background; there it is also dimmed.
    uiStack->setReservesBackground(true);
    uiStack->setBackgroundPainter([this](cocos2d::Renderer* renderer) { drawMapBehindUi(renderer); });
    if (auto* blur = dynamic_cast<glimmerix::ui::PostProcessRendererWidget*>(uiStack->getDimmerWidget())) {
        blur->setTint(BackgroundTint);
    }
    // The windows stay below the HUD's top bar, so that a window's close button never lies over
    // the game-speed buttons.
    uiStack->setTopBand(TileMapWidget::WindowTopBand);

    overlay = Overlay::create(gameUi, this);
    if (overlay) {
        overlay->retain();
        uiStack->setOverlayState(overlay);
    }

    bgmController = BgmController::create(this);
    bgmController->retain();

    audio::AudioController& sound = audio::AudioController::getInstance();
    sound.attachToGame(game);
    sound.setTileMapLayer(tileMapLayer);
    sound.setTileMap(game->getMap());
    if (const game::Season* season = game->getSeason()) {
        sound.setAmbienceKey(season->id);
    } else if (const game::Theme* theme = game->getTheme()) {
        sound.setAmbienceKey(theme->getId());
    }

    mapWidget = TileMapWidget::create(this);
    if (mapWidget) {
        mapWidget->retain();
        uiStack->setBaseState(mapWidget);
    }

    renderSwitchMask = 1;
    game->setGameUi(gameUi);
    tileMapLayer->restoreCamera();
    return true;
}

MapScene::~MapScene()
{
    if (glimmerix::ui::UiStack* stack = getUiStack()) {
        stack->setBackgroundPainter(nullptr);
    }
    // The map modes and views let go of the map while the layer is alive: a view still open (the
    // building view, say) would otherwise hear the buildings go when the game is torn down below
    // and reach for the freed layer.
    closeMapModes();
    if (glimmerix::ui::UiStack* stack = getUiStack()) {
        stack->clear();
    }
    if (audio::AudioController::hasInstance()) {
        audio::AudioController& sound = audio::AudioController::getInstance();
        if (sound.getTileMapLayer() == tileMapLayer) {
            sound.setTileMapLayer(nullptr);
            sound.setTileMap(nullptr);
            sound.setWeatherLayer(nullptr);
        }
        sound.detachFromGame(gameInstance);
    }
    if (gameInstance) {
        gameInstance->setGameUi(nullptr);
    }
    for (cocos2d::Ref* kept :
         {static_cast<cocos2d::Ref*>(overlay), static_cast<cocos2d::Ref*>(mapWidget),
          static_cast<cocos2d::Ref*>(tileMapLayer), static_cast<cocos2d::Ref*>(bgmController)}) {
        if (kept) {
            kept->release();
        }
    }
    overlay = nullptr;
    mapWidget = nullptr;
    tileMapLayer = nullptr;
    bgmController = nullptr;
    // A scene still running when it goes (the director's reset as the process ends) takes its
    // children out of a running tree: the HUD's exit asks the game UI for the game, so it goes after.
    removeAllChildrenWithCleanup(true);
    releaseUi();
    delete gameUi;
    gameUi = nullptr;
    if (gamepadHandler) {
        gamepadHandler->setScene(nullptr, nullptr);
        gamepadHandler->release();
        gamepadHandler = nullptr;
    }
    delete gameController;
    gameController = nullptr;
    if (gameInstance) {
        gameInstance->destroySubsystems();
        delete gameInstance;
        gameInstance = nullptr;
    }
}

void MapScene::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags)
{
    // Behind a window whose background has faded in, the map reaches the screen only through that
    // background (drawn there at the blur's reduced resolution): drawing it on the screen as well
    // would be hidden work.
    if (tileMapLayer) {
        tileMapLayer->setShownOnScreen(!uiStack || !uiStack->coversBackground());
    }
    SceneBase::visit(renderer, parentTransform, parentFlags);
}

void MapScene::drawMapBehindUi(cocos2d::Renderer* renderer)
{
    if (!tileMapLayer || tileMapLayer->getParent() != this) {
        return;
    }
    // Beyond the map's edge the background shows the theme's colour, as the screen does, rather
    // than the target's black.
    backdropCommand.init(getGlobalZOrder());
    backdropCommand.func = [this]() {
        const game::Theme* theme = gameInstance ? gameInstance->getTheme() : nullptr;
        if (!theme) {
            return;
        }
        GLfloat old[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, old);
        glClearColor(theme->backgroundColor[0] / 255.0f, theme->backgroundColor[1] / 255.0f,
                     theme->backgroundColor[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(old[0], old[1], old[2], old[3]);
    };
    renderer->addCommand(&backdropCommand);
    tileMapLayer->drawMap(renderer, getNodeToWorldTransform(), cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
}

void MapScene::setActiveBuildMode(MapBuildMode* mode)
{
    activeBuildMode = mode;
    if (tileMapLayer) {
        tileMapLayer->setBuildModeActive(mode != nullptr);
    }
}

void MapScene::setActiveEraseMode(MapEraseMode* mode)
{
    activeEraseMode = mode;
    if (tileMapLayer) {
        tileMapLayer->setEraseModeActive(mode != nullptr);
    }
}

void MapScene::closeMapModes()
{
    // Each mode clears its own slot as it goes.
    glimmerix::ui::RefPtr<glimmerix::ui::UiState> erase(activeEraseMode);
    glimmerix::ui::RefPtr<glimmerix::ui::UiState> build(activeBuildMode);
    for (glimmerix::ui::UiState* mode : {erase.get(), build.get()}) {
        if (mode && mode->getStack()) {
            mode->close();
        }
    }
    activeEraseMode = nullptr;
    activeBuildMode = nullptr;
}

MapLayerView* MapScene::getMapLayer() const
{
    return tileMapLayer;
}

GameSpeedControl* MapScene::getSpeedControl() const
{
    return gameController;
}

cocos2d::Node* MapScene::getBuildMarker() const
{
    return activeBuildMode ? activeBuildMode->getMarker() : nullptr;
}

void MapScene::setMapGamepadActive(bool active)
{
    if (gamepadHandler) {
        gamepadHandler->setActive(active);
        gamepadHandler->reloadStickSettings();
    }
}

bool MapScene::setGameMusicEnabled(bool audible,
                                   std::shared_ptr<glimmerix::BackgroundAudioController>& player)
{
    if (!bgmController) {
        return false;
    }
    bgmController->setMusicEnabled(audible);
    player = bgmController->getPlayer();
    return true;
}

glimmerix::ui::UiState* MapScene::createBuildMode(const game::BuildMenuEntry& entry, int kind,
                                                  vhui::window::BuildRequest request)
{
    MapBuildMode* mode = MapBuildMode::create(this, entry, kind);
    if (mode) {
        mode->setBuildRequest(std::move(request));
    }
    return mode;
}

glimmerix::ui::UiState* MapScene::createEraseMode()
{
    return MapEraseMode::create(this);
}

void MapScene::eraseSelected(glimmerix::ui::UiState* eraseMode)
{
    if (auto* erase = dynamic_cast<MapEraseMode*>(eraseMode)) {
        glimmerix::ui::RefPtr<glimmerix::ui::UiState> hold(eraseMode);
        erase->eraseSelected();
    }
}

glimmerix::ui::UiState* MapScene::createCoverageView(const game::map::BuildingClass* buildingClass,
                                                     game::map::Building* building)
{
    return BuildingCoverageViewMode::create(this, tileMapLayer, buildingClass, building);
}

glimmerix::ui::UiState* MapScene::createFollowMode(game::map::Building* building)
{
    return FollowMode::create(this, tileMapLayer, building);
}

glimmerix::ui::UiState* MapScene::createQuickMenuMode(game::map::Building* building,
                                                      const cocos2d::Vec2& worldPosition)
{
    return QuickMenuMode::create(this, building, worldPosition);
}

glimmerix::ui::UiState* MapScene::createBuildingView(const std::vector<game::map::Building*>& buildings)
{
    return BuildingViewMode::create(this, tileMapLayer, buildings);
}

std::vector<game::map::Building*> MapScene::buildingsOfKind(game::map::Building* building) const
{
    return BuildingViewMode::buildingsOfKind(building);
}

glimmerix::ui::UiState* MapScene::createTicketView(const std::vector<game::TicketEntry>& entries,
                                                   std::shared_ptr<game::TicketInfo> ticket)
{
    return TicketAffectedViewMode::create(this, tileMapLayer, entries, std::move(ticket));
}

std::vector<game::TicketEntry>
MapScene::ticketEntriesOf(const std::shared_ptr<game::TicketInfo>& ticket) const
{
    return TicketAffectedViewMode::entriesOf(gameInstance, ticket);
}

void MapScene::applyClearColour()
{
    const game::Theme* theme = gameInstance ? gameInstance->getTheme() : nullptr;
    if (!theme) {
        return;
    }
    cocos2d::Director::getInstance()->setClearColor(
        cocos2d::Color4F(theme->backgroundColor[0] / 255.0f, theme->backgroundColor[1] / 255.0f,
                         theme->backgroundColor[2] / 255.0f, 1.0f));
}

void MapScene::onEnter()
{
    SceneBase::onEnter();
    cocos2d::StartupTrace::mark("map: scene entered");
    traceFirstFrame = cocos2d::StartupTrace::active();
    scheduleUpdateWithPriority(0);
    applyClearColour();
    // A new map (no save yet) plays the conversations of the quests its start began.
    if (gameController && gameInstance && !varnholt::SaveGameGroup::find(gameInstance->getMapUuid())) {
        gameController->showStartedConversations();
    }
    if (gameController) {
        gameController->showPendingLevelEnd();
    }
    runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(FirstSaveDelay),
                                        cocos2d::CallFunc::create([this]() { checkFirstSave(); }), nullptr));
}

void MapScene::onEnterTransitionDidFinish()
{
    SceneBase::onEnterTransitionDidFinish();
    cocos2d::StartupTrace::end("game: title card");
    cocos2d::StartupTrace::mark("map: HUD takes input (playable)");
    if (cocos2d::StartupTrace::active()) {
        cocos2d::StartupTrace::note(
            cocos2d::Director::getInstance()->getTextureCache()->getCachedTextureInfo());
    }
    applyClearColour();
    if (bgmController) {
        bgmController->onSceneEntered();
    }
}

void MapScene::onExit()
{
    unscheduleUpdate();
    if (audio::AudioController::hasInstance()) {
        audio::AudioController::getInstance().stopAll();
    }
    SceneBase::onExit();
}

void MapScene::update(float dt)
{
    if (traceFirstFrame) {
        traceFirstFrame = false;
        cocos2d::StartupTrace::mark("map: first frame");
    }
    if (gameController) {
        gameController->update(dt);
    }
}

void MapScene::onActionsChanged(const ActionSet& actions)
{
    if (overlay) {
        overlay->setActions(actions);
    }
}

void MapScene::checkFirstSave()
{
    if (!gameInstance) {
        return;
    }
    const auto group = varnholt::SaveGameGroup::find(gameInstance->getMapUuid());
    if (!group || !group->getLastSave()) {
        varnholt::VarnholtSaveGameUtil(this).autosave();
    }
}

void MapScene::saveGame()
{
    if (leaving) {
        return;
    }
    varnholt::VarnholtSaveGameUtil util(this);
    playSavingIndicator();
    varnholt::SaveJob job;
    job.save = [util]() mutable { return util.autosave(); };
    job.onSuccess = [this](const varnholt::SaveGameSlot&) { exitToMainMenu(); };
    job.onFailure = [this]() {
        vhui::QuestionPopupWidget* question = vhui::QuestionPopupWidget::create(
            varnholt::VarnholtSaveGameUtil::FailedOnExitWarning, [this]() { exitToMainMenu(); }, nullptr,
            vhui::SaveDescriptions::saveFailureDetail(varnholt::VarnholtSaveGameUtil::getLastSaveFailure(),
                                                      true));
        if (question) {
            // Asked from the options window's leave question, which closes (and everything pushed
            // above it) once this returns.
            vhui::showAfterAnswer(uiStack, question);
        }
    };
    util.runSaveJob(job);
}

void MapScene::exitToMainMenu()
{
    if (leaving) {
        return;
    }
    leaving = true;
    if (gameController) {
        gameController->flushPlaytime();
    }
    // What runs now is the game's: it stops once the way out exists. The menu's loading scene
    // starts actions of its own while it is made, and they stay. The targets are held meanwhile,
    // as removing one's actions may delete another.
    cocos2d::ActionManager* actions = cocos2d::Director::getInstance()->getActionManager();
    std::vector<cocos2d::Node*> running = actions->getTargets();
    for (cocos2d::Node* target : running) {
        target->retain();
    }
    SceneStarts& starts = SceneStarts::get();
    cocos2d::Scene* menu = nullptr;
    if (!exitHandler()) {
        menu = starts.menuAfterGame ? starts.menuAfterGame(gameInstance) : nullptr;
        if (!menu) {
            // Without the loading scene the game goes on as it was, its actions and sounds too.
            for (cocos2d::Node* target : running) {
                target->release();
            }
            leaving = false;
            return;
        }
    }
    for (cocos2d::Node* target : running) {
        actions->removeAllActionsFromTarget(target);
    }
    for (cocos2d::Node* target : running) {
        target->release();
    }
    if (audio::AudioController::hasInstance()) {
        audio::AudioController::getInstance().stopAll();
    }
    if (exitHandler()) {
        exitHandler()();
        return;
    }
    cocos2d::Director::getInstance()->replaceScene(
        cocos2d::TransitionFade::create(starts.menuFadeDuration, menu));
}

void MapScene::storeCameraProperties()
{
    if (!gameInstance) {
        return;
    }
    if (gameInstance->getMapName().empty()) {
        gameInstance->setMapName(qvutil::Localization::getTextRef(DefaultTownNameKey));
    }
    if (!tileMapLayer) {
        return;
    }
    glimmerix::Properties& properties = gameInstance->getProperties();
    const TileCoord centre = tileMapLayer->getCentreTile();
    properties.set<int>("camera.center.x", centre.x);
    properties.set<int>("camera.center.y", centre.y);
    properties.set<float>("camera.zoom", tileMapLayer->getZoom());
}

void MapScene::onGameSaved(game::SaveGame& save)
{
    saveThumbnail(ThumbnailScale, qvutil::engineFileName(save.getThumbnailPath()));
    if (gameController) {
        gameController->flushPlaytime();
        gameController->restartAutosaveCountdown();
    }
}

cocos2d::RenderTexture*
MapScene::renderToTexture(float scale,
                          const std::function<void(cocos2d::Renderer*, const cocos2d::Mat4&)>& extra)
{
    if (!tileMapLayer) {
        return nullptr;
    }
    cocos2d::Director* director = cocos2d::Director::getInstance();
    const cocos2d::Size window = director->getWinSizeInPixels();
    const cocos2d::Size visible = director->getVisibleSize();
    const int width = std::max(1, static_cast<int>(std::lround(window.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(window.height * scale)));
    cocos2d::RenderTexture* texture =
        cocos2d::RenderTexture::create(width, height, cocos2d::Texture2D::PixelFormat::RGBA8888);
    if (!texture) {
        return nullptr;
    }
    const float ratio = visible.width > 0.0f ? static_cast<float>(width) / visible.width : scale;
    cocos2d::Mat4 transform;
    cocos2d::Mat4::createScale(ratio, ratio, 1.0f, &transform);

    renderSwitchMask = (renderSwitchMask & ~1u) | 2u;
    const game::Theme* theme = gameInstance ? gameInstance->getTheme() : nullptr;
    const float r = theme ? theme->backgroundColor[0] / 255.0f : 0.0f;
    const float g = theme ? theme->backgroundColor[1] / 255.0f : 0.0f;
    const float b = theme ? theme->backgroundColor[2] / 255.0f : 0.0f;
    {
        // Called from key handlers, the save timer and the window's close, outside the director's
        // frame: as there, what a visit drops after queuing its drawing must outlive the render.
        cocos2d::DeleteHold hold;
        texture->beginWithClear(r, g, b, 1.0f);
        cocos2d::Renderer* renderer = director->getRenderer();
        tileMapLayer->drawMap(renderer, transform, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
        if (extra) {
            extra(renderer, transform);
        }
        texture->end();
        renderer->render();
    }
    renderSwitchMask = (renderSwitchMask & ~2u) | 1u;
    // The next visit computes the layer's transform for the window again.
    tileMapLayer->setVisible(false);
    tileMapLayer->setVisible(true);
    return texture;
}

bool MapScene::saveThumbnail(float scale, const std::string& path)
{
    cocos2d::RenderTexture* texture = renderToTexture(scale);
    if (!texture) {
        return false;
    }
    cocos2d::Image* image = texture->newImage(true);
    if (!image) {
        return false;
    }
    const bool saved = image->saveToFile(path, false);
    image->release();
    return saved;
}

void MapScene::onActiveStateChanged(bool active)
{
    if (leaving || !gameInstance) {
        return;
    }
    if (!active) {
        saveBeforeLeavingTheWindow();
        return;
    }
    savedWhileAway = false;
    runAction(cocos2d::CallFunc::create([this]() { returnToGame(); }));
}

void MapScene::saveBeforeLeavingTheWindow()
{
    // The window is closing or going to sleep: the process may end, or the director stop, before
    // another frame runs the main-thread queue, so the whole game is written now. A second notice
    // while the game stands still (a close after iconifying) finds it written already.
    if (!(savedWhileAway && cocos2d::Director::getInstance()->isPaused())) {
        savedWhileAway = true;
        varnholt::VarnholtSaveGameUtil util(this);
        playSavingIndicator();
        leavingSave.reset();
        leavingSaveFailure.clear();
        varnholt::SaveJob job;
        job.save = [util]() mutable { return util.autosave(); };
        job.onSuccess = [this](const varnholt::SaveGameSlot& slot) { leavingSave = slot.game; };
        job.onFailure = [this, util]() mutable {
            leavingSaveFailure = varnholt::VarnholtSaveGameUtil::getLastFailure();
            util.showAutosaveFailedWarning();
        };
        util.runSaveJob(job);
    }
    if (leavingSaveHandler()) {
        leavingSaveHandler()(leavingSave.get(), leavingSaveFailure);
    }
}

void MapScene::returnToGame()
{
    for (const auto& state : uiStack->getStates()) {
        if (!state->isTransient() && !state->isPersistent()) {
            // A modal page or popup is open: the player comes back to it.
            return;
        }
    }
    while (!uiStack->getStates().empty()) {
        uiStack->remove(uiStack->getStates().back().get());
    }
    if (gameUi) {
        gameUi->toggleIngameMenu();
    }
}

std::shared_ptr<game::SaveGame> MapScene::createSaveGame(const qvutil::Directory& folder)
{
    return gameInstance ? game::createSaveGame(*gameInstance, folder) : nullptr;
}

void MapScene::playSavingIndicator()
{
    if (overlay) {
        overlay->playSavingAnimation();
    }
}

void MapScene::setSaveResult(int result)
{
    if (overlay) {
        overlay->setSavingResult(result);
    }
}

void MapScene::showWarning(const std::string& textId, const varnholt::SaveFailure& failure)
{
    if (vhui::QuestionPopupWidget* popup = vhui::QuestionPopupWidget::create(
            textId, nullptr, nullptr, vhui::SaveDescriptions::saveFailureDetail(failure, false))) {
        uiStack->push(popup);
    }
}

void MapScene::dispatchGameSaved()
{
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        varnholt::VarnholtSaveGameUtil::GameSavedEvent);
}

} // namespace game::scenes::mapscene
