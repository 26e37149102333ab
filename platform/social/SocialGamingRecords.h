// The records the social-gaming manager hands to its delegates: players, requests and quests.
// Each is a reference-counted engine object; nodes waiting for an image and the textures shown
// are held with a reference.
#pragma once

#include "engine/base/Ref.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace cocos2d {
class Node;
class Texture2D;
} // namespace cocos2d

namespace qvutil {

class SocialGamingPlayer : public cocos2d::Ref {
public:
    SocialGamingPlayer(const std::string& id, const std::string& name, const std::string& avatarRef);
    ~SocialGamingPlayer() override;

    // A new player with one reference, put in the current autorelease pool.
    static SocialGamingPlayer* createPlayer(const std::string& id, const std::string& name,
                                            const std::string& avatarRef);

    // Shows the texture in every avatar target (scaled to fit, centred); null removes the shown
    // avatar (the child with tag 1). Without targets the texture is not kept.
    void setAvatar(cocos2d::Texture2D* texture);
    // Retains the node, which shows the avatar from the next setAvatar on.
    void addAvatarTarget(cocos2d::Node* node);

    std::string id;
    std::string name;
    std::string avatarRef;
    std::vector<cocos2d::Node*> avatarTargets;
    cocos2d::Texture2D* avatarTexture = nullptr;
};

class SocialGamingRequest : public cocos2d::Ref {
public:
    struct PlayerState {
        std::string playerId;
        int state = 0;
        bool flag = false;
    };

    // Retains the sender; takes over the data block (allocated with new[]).
    SocialGamingRequest(const std::string& id, SocialGamingPlayer* sender, int type, char* data,
                        int dataSize);
    ~SocialGamingRequest() override;

    void setPlayerState(const std::string& playerId, int state, bool flag);

    std::string id;
    int type = 0;
    SocialGamingPlayer* sender = nullptr;
    std::map<std::string, PlayerState> playerStates;
    char* data = nullptr;
    int dataSize = 0;
};

class SocialGamingQuest : public cocos2d::Ref {
public:
    // Takes over the data block (allocated with new[]).
    SocialGamingQuest(const std::string& module, const std::string& id, const std::string& text1,
                      const std::string& text2, const std::string& text3, int64_t value1, int64_t value2,
                      const std::string& text4, const std::string& text5, int number, int dataSize,
                      char* data);
    ~SocialGamingQuest() override;

    // Replaces the texts 1 to 3, the values, the number and the data (the old block is freed);
    // texts 4 and 5 and the images stay.
    void updateQuest(const std::string& text1, const std::string& text2, const std::string& text3,
                     int64_t value1, int64_t value2, int number, int dataSize, char* data);

    // Serve every waiting node once with the texture and empty the waiting list; null removes
    // the shown image (tag 1) from the waiting nodes and keeps the previous texture.
    void setImage1(cocos2d::Texture2D* texture);
    void setImage2(cocos2d::Texture2D* texture);
    void addImage1Target(cocos2d::Node* node);
    void addImage2Target(cocos2d::Node* node);

    std::string module;
    std::string id;
    std::string text1;
    std::string text2;
    std::string text3;
    int64_t value1 = 0;
    int64_t value2 = 0;
    std::string text4;
    std::string text5;
    int number = 0;
    int dataSize = 0;
    char* data = nullptr;
    std::vector<cocos2d::Node*> image1Targets;
    std::vector<cocos2d::Node*> image2Targets;
    cocos2d::Texture2D* image1 = nullptr;
    cocos2d::Texture2D* image2 = nullptr;
};

// The texture of an image notice's bytes, or null when there are none or they do not decode:
// raw 8-bit RGBA pixels when width x height x 4 equals the size, otherwise an encoded image
// (the engine's image loader detects the format). The texture is autoreleased.
cocos2d::Texture2D* createTextureFromImageData(const char* data, int size, int width = 0, int height = 0);

} // namespace qvutil
