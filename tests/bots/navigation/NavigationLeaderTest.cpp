/*
 * Drives a leader along short paths one frame at a time and checks where it stands, how far its
 * path index has moved and which positions it reports. The fixture lends path records from its own
 * pool, gathers reports in a vector and keeps a bot whose distance decides whether the leader may
 * move. In each test a path is given first, through Follow, then a speed, and only then do frames
 * run. Since a report comes with each active frame, the size of the vector also counts frames.
 */
#include "bots/navigation/NavigationLeader.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using engine::Vector2;

class NavigationLeaderTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        bot = engine::Scene::Current().CreateObject("Bot");
        leader = engine::Scene::Current().CreateObject("Leader")->AddComponent<NavigationLeader>();
    }

    // Ownership of the record goes to the caller. Once the leader lets it go it returns to the
    // pool, which the FreeCount checks below rely on.
    PooledNavigationPath PathOf(std::initializer_list<Vector2> points) {
        PooledNavigationPath path = pool.Get();
        path->SetPath(std::vector<Vector2>(points));
        return path;
    }

    void Follow(std::initializer_list<Vector2> points) {
        leader->Activate(PathOf(points), bot, [this](Vector2 at) { reports.push_back(at); });
    }

    Vector2 LeaderAt() const { return leader->GetTransform().Position().XY(); }

    // Speed that moves the leader `perFrame` units in a frame of `dt`.
    static float SpeedFor(float perFrame, float dt) { return perFrame / (NavigationLeader::SpeedIncMultiplier * dt); }

    NavigationPathPool pool;
    engine::SceneObject* bot = nullptr;
    NavigationLeader* leader = nullptr;
    std::vector<Vector2> reports;
};

TEST_F(NavigationLeaderTest, RunsThePathAndEndsOneFrameAfterItsLastPoint) {
    Follow({{0, 0}, {1, 0}});
    // The step is half a unit only when frames last the same 0.1 s that is passed here, so the
    // one-unit segment takes two moves.
    leader->SetSpeed(SpeedFor(0.5F, 0.1F));
    // Activation alone puts the leader on the first point, before any frame has run.
    EXPECT_EQ(LeaderAt(), Vector2(0, 0));
    struct Step {
        Vector2 at;
        int index;
        bool end;
    };
    const Step steps[] = {
        {{0, 0}, 1, false},    // the first point is reached where it stands
        {{0.5F, 0}, 1, false}, //
        {{1, 0}, 1, false},    // on the last point
        {{1, 0}, 2, false},    // reached
        {{1, 0}, 3, true},     // the path ends the frame after
        {{1, 0}, 3, true},     // and stays
    };
    // The index runs ahead of the end flag: after the fourth frame it is 2, equal to the number of
    // points, and the path still counts as running. Only the fifth frame makes it 3 and ends the
    // path.
    for (const Step& s : steps) {
        Frame(0.1);
        EXPECT_NEAR(LeaderAt().x, s.at.x, 1e-4F);
        EXPECT_NEAR(LeaderAt().y, s.at.y, 1e-4F);
        EXPECT_EQ(leader->Path()->currentIndex, s.index);
        EXPECT_EQ(leader->IsPathEnd(), s.end);
    }
    EXPECT_EQ(reports.size(), std::size(steps)); // it keeps reporting at the end
}

TEST_F(NavigationLeaderTest, WaitsForABotMoreThanThreeUnitsBehindButKeepsReporting) {
    bot->GetTransform().SetPosition({-3.2F, 0, 0});
    Follow({{0, 0}, {5, 0}});
    leader->SetSpeed(10);
    // The bot is 3.2 units away, so all five frames are spent waiting, yet each adds a report of
    // the same spot.
    Frames(5);
    EXPECT_EQ(LeaderAt(), Vector2(0, 0));
    EXPECT_EQ(reports, std::vector<Vector2>(5, Vector2(0, 0)));
    bot->GetTransform().SetPosition({-2.9F, 0, 0});
    // An opening frame can go to reaching the starting point without a move, as in the first test,
    // so two frames are run before movement is expected.
    Frames(2);
    EXPECT_GT(LeaderAt().x, 0.0F);
}

TEST_F(NavigationLeaderTest, AStoppedLeaderStandsStill) {
    Follow({{0, 0}, {2, 0}});
    leader->SetSpeed(5);
    // This frame only reaches the starting point, so the leader is still at the origin when it is
    // stopped.
    Frame();
    leader->SetStopped(true);
    Frames(3);
    EXPECT_EQ(LeaderAt(), Vector2(0, 0));
    // One report comes from the frame before the stop and three from the stopped frames.
    EXPECT_EQ(reports.size(), 4U);
}

TEST_F(NavigationLeaderTest, AMoveLongerThanTwiceTheReachRadiusStopsOnThePoint) {
    // 0.5 units a frame toward points 0.7 apart: unclamped it would swing around each one.
    bot->GetTransform().SetPosition({0.7F, 0.35F, 0});
    Follow({{0, 0}, {0.7F, 0}, {0.7F, 0.7F}, {0, 0.7F}});
    // The bot stands at most about 0.78 from any corner of the square, well inside the three-unit
    // limit, so waiting never disturbs the frame count.
    leader->SetSpeed(SpeedFor(0.5F, 0.1F));
    int frames = 0;
    float farthest = 0.0F;
    // The cap ends the loop if the leader circles a point for ever; the check after it then fails
    // instead of hanging.
    while (!leader->IsPathEnd() && frames < 100) {
        Frame(0.1);
        ++frames;
        Vector2 at = LeaderAt();
        // Measures how far the leader has left the square on any of its four sides. Inside it all
        // four values are zero or less and the maximum stays put; at x = 0.9 it would become 0.2.
        farthest = std::max({farthest, at.x - 0.7F, at.y - 0.7F, -at.x, -at.y});
    }
    EXPECT_TRUE(leader->IsPathEnd());
    // Three sides of 0.7 at up to 0.5 a frame need about six moves, and the rest of the allowance
    // covers frames spent on reaching points.
    EXPECT_LT(frames, 20);
    EXPECT_LE(farthest, 1e-4F);
    EXPECT_NEAR(LeaderAt().x, 0.0F, 1e-4F);
    EXPECT_NEAR(LeaderAt().y, 0.7F, 1e-4F);
}

TEST_F(NavigationLeaderTest, ANewPathReturnsTheOldRecordAndNoPathStopsTheLeader) {
    Follow({{0, 0}, {5, 0}});
    leader->SetSpeed(5);
    Frames(2);
    EXPECT_EQ(pool.FreeCount(), 0U);
    leader->SetStopped(true);
    std::vector<Vector2> second;
    // The second record is taken while the leader still holds the first, so the pool has to create
    // another. That is why one is free after this call and two after the path is taken away.
    leader->Activate(PathOf({{1, 1}, {2, 2}}), bot, [&](Vector2 at) { second.push_back(at); });
    EXPECT_EQ(pool.FreeCount(), 1U);
    EXPECT_FALSE(leader->IsStopped());
    EXPECT_EQ(LeaderAt(), Vector2(1, 1));
    std::size_t before = reports.size();
    Frame();
    EXPECT_EQ(reports.size(), before); // the earlier listener is replaced
    EXPECT_EQ(second.size(), 1U);

    // A null path gives the record back and switches the leader off, so the listener passed along
    // with it hears nothing in the three frames below.
    leader->Activate(nullptr, bot, [&](Vector2 at) { second.push_back(at); });
    EXPECT_EQ(pool.FreeCount(), 2U);
    EXPECT_FALSE(leader->IsActive());
    Vector2 at = LeaderAt();
    Frames(3);
    EXPECT_EQ(second.size(), 1U);
    EXPECT_EQ(LeaderAt(), at);
}

TEST_F(NavigationLeaderTest, ABotThatGivesANewPathWhileSteeringIsNotOverrun) {
    Follow({{0, 0}, {5, 0}});
    leader->SetSpeed(5);
    Frame();
    // The listener swaps the path in the middle of the leader's own update, while the old path is
    // still being worked on.
    leader->PositionChange.AddListener([this](Vector2) { leader->Activate(PathOf({{2, 2}, {3, 3}}), bot, nullptr); });
    Frame();
    EXPECT_EQ(LeaderAt(), Vector2(2, 2));
    // Index 0 shows that the rest of the interrupted frame did not advance the new path.
    EXPECT_EQ(leader->Path()->currentIndex, 0);
}

} // namespace
