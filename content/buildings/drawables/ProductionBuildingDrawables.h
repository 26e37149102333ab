// The drawables of the sawmill, mint, monastery, pig farm, tailor and tannery: the building's
// picture with the workers seen at their work places, idle animations and chimney smoke while the
// building is manned. A missing frame leaves its sprite out. The preview shown while placing
// stands still.
#pragma once

#include "content/buildings/drawables/AbstractBuildingDrawable.h"

#include <string>
#include <vector>

namespace cocos2d {
class Sprite;
}

namespace game::drawables {

// The common part: the picture (base id + suffix) on the drawable's node, and the sprites the
// drawable adds and keeps while they are shown.
class ProductionBuildingDrawable : public AbstractBuildingDrawable {
public:
    ProductionBuildingDrawable(map::Building* building, const char* pictureSuffix);
    // Stops the picture's actions and takes it off its parent, then lets go of every sprite it
    // kept.
    ~ProductionBuildingDrawable() override;

    cocos2d::Node* createNode() override;

    cocos2d::Sprite* getPicture() const { return m_picture; }
    // The node the sprites hang on, also while it is being made; null before.
    cocos2d::Node* getMainNode() const { return m_main; }

protected:
    cocos2d::Node* getBaseSprite() override;
    // Further sprites, after the picture and before the first building change.
    virtual void addLayers(cocos2d::Node* created) {}

    bool isPreview() const;
    bool hasWorkers() const;
    std::string slotName(map::VisitorSlot* slot) const;
    // A kept sprite of the frame running the animation forever (null when the frame is missing),
    // anchored as given.
    cocos2d::Sprite* makeAnimated(const std::string& frame, const std::string& animation, float delay,
                                  const cocos2d::Vec2& anchor);
    cocos2d::Sprite* keep(cocos2d::Sprite* sprite);
    // Takes the kept sprite off its parent, lets go of it and clears the pointer.
    void drop(cocos2d::Sprite*& sprite);
    // The smoke at the share (x, y) of the picture's size.
    void smokeAt(float x, float y, float scale);

private:
    const char* m_pictureSuffix;
    cocos2d::Node* m_main = nullptr;
    cocos2d::Sprite* m_picture = nullptr;
    std::vector<cocos2d::Sprite*> m_kept;
};

class SawmillDrawable : public ProductionBuildingDrawable {
public:
    static constexpr int SawTag = 301;
    static constexpr int IdleTag = 302;

    explicit SawmillDrawable(map::Building* building);

    void onBuildingChanged() override;
    void onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit) override;
    SelectionShape* getSelectionShape() override;

    cocos2d::Sprite* getSaw() const { return m_saw; }
    cocos2d::Sprite* getIdle() const { return m_idle; }

protected:
    void addLayers(cocos2d::Node* created) override;

private:
    void addSaw(cocos2d::Node* parent);

    cocos2d::Sprite* m_saw = nullptr;
    cocos2d::Sprite* m_idle = nullptr;
};

class MintDrawable : public ProductionBuildingDrawable {
public:
    static constexpr int FurnaceTag = 300;

    // Takes the mint's selection shape.
    explicit MintDrawable(map::Building* building);

    void onBuildingChanged() override;
    // "gold" and "gold2" show their workers; "gold3" and "gold4" show nothing.
    void onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit) override;
    void onWorkerAdded() override;
    void onWorkerRemoved() override;

    cocos2d::Sprite* getFurnace() const { return m_furnace; }
    cocos2d::Sprite* getWorker(int index) const { return m_workers[index]; }

private:
    cocos2d::Sprite* m_furnace = nullptr;
    cocos2d::Sprite* m_workers[2] = {nullptr, nullptr};
};

class MonasteryDrawable : public ProductionBuildingDrawable {
public:
    // Takes the monastery's diamond; its own polygon is what it answers.
    explicit MonasteryDrawable(map::Building* building);

    // The manned sprite shows while the monastery has workers.
    void onBuildingChanged() override;
    // "stove" and "stove2" show their monks; "stove3" and "stove4" show nothing.
    void onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit) override;
    void onWorkerAdded() override;
    void onWorkerRemoved() override;
    SelectionShape* getSelectionShape() override;

    cocos2d::Sprite* getManned() const { return m_manned; }
    // Index 1 or 2.
    cocos2d::Sprite* getWorker(int index) const { return m_workers[index]; }

protected:
    void addLayers(cocos2d::Node* created) override;

private:
    cocos2d::Sprite* m_manned = nullptr;
    cocos2d::Sprite* m_workers[3] = {nullptr, nullptr, nullptr};
};

class PigfarmDrawable : public ProductionBuildingDrawable {
public:
    explicit PigfarmDrawable(map::Building* building);

    void onBuildingChanged() override;
    // Only "swineherdslot" shows its swineherd.
    void onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit) override;
    SelectionShape* getSelectionShape() override;

    const std::vector<cocos2d::Sprite*>& getPigs() const { return m_pigs; }
    cocos2d::Sprite* getWorker() const { return m_worker; }

protected:
    void addLayers(cocos2d::Node* created) override;

private:
    std::vector<cocos2d::Sprite*> m_pigs;
    cocos2d::Sprite* m_worker = nullptr;
};

class TailorDrawable : public ProductionBuildingDrawable {
public:
    // Takes the tailor's selection shape.
    explicit TailorDrawable(map::Building* building);

    void onBuildingChanged() override;
    // "tailor1" and "tailor2" show their tailors; "tailor3" and "tailor4" show nothing.
    void onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit) override;
    void onWorkerAdded() override;
    void onWorkerRemoved() override;

    cocos2d::Sprite* getWorker(int index) const { return m_workers[index]; }

private:
    cocos2d::Sprite* m_workers[2] = {nullptr, nullptr};
};

class TanneryDrawable : public ProductionBuildingDrawable {
public:
    static constexpr int WorkerTag = 300;

    explicit TanneryDrawable(map::Building* building);

    // Only "tannerslot" shows its tanner.
    void onVisitorSlotChanged(map::VisitorSlot* slot, int status, map::Unit* unit) override;
    SelectionShape* getSelectionShape() override;

    cocos2d::Sprite* getWorker() const { return m_worker; }

private:
    cocos2d::Sprite* m_worker = nullptr;
};

} // namespace game::drawables
