/*
 * Manages the lifetime of the player, request and quest records. What a record retains, such as
 * waiting nodes, textures or a request's sender, is released at the latest in its destructor. Data
 * blocks are taken over rather than copied, and each has one owning record that frees it. Adding a
 * target only puts the node in a waiting list; an image appears when the matching setter is called
 * with a texture.
 */
#include "platform/social/SocialGamingRecords.h"

#include "engine/core/Node.h"
#include "engine/textures/Texture2D.h"

namespace qvutil {

namespace {

void releaseAll(std::vector<cocos2d::Node*>& nodes)
{
    for (cocos2d::Node* node : nodes) {
        node->release();
    }
    nodes.clear();
}

// Takes the pointer by reference so that the owner's field is cleared along with its reference.
void releaseTexture(cocos2d::Texture2D*& texture)
{
    if (texture) {
        texture->release();
        texture = nullptr;
    }
}

} // namespace

SocialGamingPlayer::SocialGamingPlayer(const std::string& id, const std::string& name,
                                       const std::string& avatarRef)
    : id(id), name(name), avatarRef(avatarRef)
{
}

SocialGamingPlayer::~SocialGamingPlayer()
{
    releaseAll(avatarTargets);
    releaseTexture(avatarTexture);
}

// A caller that wants to keep the player must retain it before the pool drains.
SocialGamingPlayer* SocialGamingPlayer::createPlayer(const std::string& id, const std::string& name,
                                                     const std::string& avatarRef)
{
    auto* player = new SocialGamingPlayer(id, name, avatarRef);
    player->autorelease();
    return player;
}

// The reference keeps the node alive until the player is destroyed, even after it leaves the
// scene. A node added twice is listed and retained twice, which the destructor balances.
void SocialGamingPlayer::addAvatarTarget(cocos2d::Node* node)
{
    if (node) {
        node->retain();
        avatarTargets.push_back(node);
    }
}

// Only nodes still waiting are released here; those already served gave up their reference in the
// image setter.
SocialGamingQuest::~SocialGamingQuest()
{
    delete[] data;
    releaseAll(image1Targets);
    releaseAll(image2Targets);
    releaseTexture(image1);
    releaseTexture(image2);
}

// An image already held is not shown at once; the node waits for the next setImage1 call.
void SocialGamingQuest::addImage1Target(cocos2d::Node* node)
{
    if (node) {
        node->retain();
        image1Targets.push_back(node);
    }
}

void SocialGamingQuest::addImage2Target(cocos2d::Node* node)
{
    if (node) {
        node->retain();
        image2Targets.push_back(node);
    }
}

SocialGamingRequest::SocialGamingRequest(const std::string& id, SocialGamingPlayer* sender, int type,
                                         char* data, int dataSize)
    : id(id), type(type), sender(sender), data(data), dataSize(dataSize)
{
    // The sender may be null when the player is unknown. Otherwise the reference keeps it valid
    // for as long as the request lives.
    if (sender) {
        sender->retain();
    }
}

SocialGamingRequest::~SocialGamingRequest()
{
    if (sender) {
        sender->release();
    }
    delete[] data;
}

// The first call for a player creates the entry and later calls overwrite it, so one state is kept
// for each player id.
void SocialGamingRequest::setPlayerState(const std::string& playerId, int state, bool flag)
{
    PlayerState& entry = playerStates[playerId];
    entry.playerId = playerId;
    entry.state = state;
    entry.flag = flag;
}

SocialGamingQuest::SocialGamingQuest(const std::string& module, const std::string& id,
                                     const std::string& text1, const std::string& text2,
                                     const std::string& text3, int64_t value1, int64_t value2,
                                     const std::string& text4, const std::string& text5, int number,
                                     int dataSize, char* data)
    : module(module), id(id), text1(text1), text2(text2), text3(text3), value1(value1), value2(value2),
      text4(text4), text5(text5), number(number), dataSize(dataSize), data(data)
{
}

void SocialGamingQuest::updateQuest(const std::string& newText1, const std::string& newText2,
                                    const std::string& newText3, int64_t newValue1, int64_t newValue2,
                                    int newNumber, int newDataSize, char* newData)
{
    text1 = newText1;
    text2 = newText2;
    text3 = newText3;
    value1 = newValue1;
    value2 = newValue2;
    number = newNumber;
    // Passing the current block again must not free it, or data would point to released memory. A
    // different block, or null, replaces the old one, which is freed first.
    if (data != newData) {
        delete[] data;
    }
    data = newData;
    dataSize = newDataSize;
}

} // namespace qvutil
