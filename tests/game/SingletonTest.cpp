/*
 * Checks that a manager has at most one active instance: a second activation throws
 * InvalidOperationException with that manager's own text, and deactivation clears the way for a
 * new one. Eight unrelated managers go through one table of wrapped static calls. A small scene
 * component then covers the scene-bound variant, where the instance can also vanish because its
 * scene object is destroyed.
 */
#include "battle/ScoreboardManager.h"
#include "battle/evolution/EvolutionManager.h"
#include "bots/AiManager.h"
#include "core/Exceptions.h"
#include "core/LoadingProgressManager.h"
#include "core/SceneSingleton.h"
#include "engine/Component.h"
#include "engine/Scene.h"
#include "frontend/services/AdsManager.h"
#include "frontend/services/AnaliticsManager.h"
#include "frontend/ui/LogsManager.h"
#include "weapons/ArmoryManager.h"

#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Turns the outcome into a string, so success and failure are compared the same way. An exception
// of another type is not caught here and fails the test.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const InvalidOperationException& e) {
        return e.what();
    }
    return "<no error>";
}

struct PlainCase {
    const char* text;
    std::function<void()> activate;
    std::function<void()> deactivate;
};

// The captureless lambdas hide T, so managers without a common base fit into one vector.
template <class T>
PlainCase Plain(const char* text) {
    return {text, [] { T::Activate(); }, [] { T::Deactivate(); }};
}

TEST(SingleInstanceTest, SecondActivationThrowsTheManagersTextAndKeepsTheFirst) {
    const std::vector<PlainCase> cases = {
        Plain<LoadingProgressManager>("LoadingProgressManager is already active."),
        Plain<ScoreboardManager>("ScoreboardManager already activated"),
        Plain<EvolutionManager>("EvolutionManager already activated"),
        Plain<ArmoryManager>("ArmoryManager is already active."),
        Plain<AiManager>("AiManager already activated"),
        Plain<LogsManager>("LogsManager already activated"),
        Plain<AnaliticsManager>("AnaliticsManager is already active."),
        Plain<AdsManager>("AdsManager is already active."),
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from an inactive manager, whatever ran earlier in this process.
        c.deactivate();
        EXPECT_EQ(ErrorOf(c.activate), "<no error>");
        EXPECT_EQ(ErrorOf(c.activate), c.text);
        c.deactivate();
        EXPECT_EQ(ErrorOf(c.activate), "<no error>") << "a deactivated manager can be activated again";
        c.deactivate();
    }
}

class Root : public engine::Component, public SceneSingleton<Root> {
public:
    static Root& Activate() {
        return Install("Root is already active.",
                       []() -> Root& { return *engine::Scene::Current().CreateObject("Root")->AddComponent<Root>(); });
    }
};

class SceneSingletonTest : public SceneFixture {
protected:
    void TearDown() override {
        // Root goes first, while the fixture's scene is still up.
        Root::Deactivate();
        SceneFixture::TearDown();
    }
};

TEST_F(SceneSingletonTest, SecondActivationThrowsItsTextWithoutMakingAnother) {
    Root& first = Root::Activate();
    EXPECT_EQ(Root::Instance(), &first);
    EXPECT_EQ(ErrorOf([] { Root::Activate(); }), "Root is already active.");
    // A count of 2 would mean that the factory passed to Install ran before the refusal.
    EXPECT_EQ(engine::Scene::Current().RootCount(), 1U) << "refused before building";
}

TEST_F(SceneSingletonTest, DestroyedInstanceReadsAsNoneAndMayBeActivatedAgain) {
    Root& first = Root::Activate();
    engine::Scene::Current().Destroy(&first.GetSceneObject());
    // The frame lets the destruction take effect before the instance is read.
    Frame();
    EXPECT_EQ(Root::Instance(), nullptr);
    Root& second = Root::Activate();
    EXPECT_EQ(Root::Instance(), &second);
}

} // namespace
