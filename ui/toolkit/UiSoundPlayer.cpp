/*
 * Forwards sound ids to one replaceable callback, kept in a function-local static; with none set,
 * play() does nothing.
 */
#include "ui/toolkit/UiSoundPlayer.h"

namespace vhui {

namespace {

UiSoundPlayer::Player& player()
{
    static UiSoundPlayer::Player instance;
    return instance;
}

} // namespace

void UiSoundPlayer::setPlayer(Player newPlayer)
{
    player() = std::move(newPlayer);
}

void UiSoundPlayer::play(const std::string& soundId)
{
    if (player()) {
        player()(soundId);
    }
}

} // namespace vhui
