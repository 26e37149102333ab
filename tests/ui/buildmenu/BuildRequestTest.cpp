// The request a build travels with, in a program without GL or widgets: copies share the tile,
// a move leaves the source empty.
#include "game/world/BuildRequest.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using vhui::window::BuildRequest;

TEST(BuildRequest, CopiesShareTheTileAndAMoveEmptiesTheSource)
{
    BuildRequest request(game::map::Coordinate(4, 9));
    request.id = "rebuild";
    request.parameters.set<int>("level", 2);
    const BuildRequest copy = request;
    EXPECT_EQ(copy.position, request.position);
    EXPECT_EQ(copy.id, "rebuild");
    EXPECT_EQ(copy.parameters.get<int>("level", 0), 2);

    BuildRequest moved = std::move(request);
    EXPECT_EQ(moved.position, copy.position);
    EXPECT_TRUE(request.isEmpty());
    EXPECT_EQ(*moved.position, game::map::Coordinate(4, 9));

    const BuildRequest none;
    EXPECT_TRUE(BuildRequest(none).isEmpty());
    EXPECT_EQ(BuildRequest(none).position, nullptr);
}

} // namespace
