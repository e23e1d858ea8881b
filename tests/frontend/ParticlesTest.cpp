#include "frontend/ui/Particles.h"

#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr float Outer = 600.0F;
constexpr float Inner = 20.0F;

class ParticlesTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        engine::Random::Seed(3);
        mote = std::make_unique<engine::Template>(
            "Tests", "Mote", [](engine::SceneObject& root) { root.AddComponent<engine::RectTransform>(); });
        engine::SceneObject* object = engine::Scene::Current().CreateObject("Field");
        object->AddComponent<engine::RectTransform>();
        field = object->AddComponent<Particles>();
        field->particlesCount = 12;
        field->outerRadius = Outer;
        field->innerRadius = Inner;
        field->minSpeed = 0.5F;
        field->maxSpeed = 1.5F;
        field->minScale = 0.25F;
        field->maxScale = 2.0F;
        field->curvedTimeScaleMin = 1.0F;
        field->curvedTimeScaleMax = 3.0F;
        field->prefParticle = mote.get();
    }

    static engine::Vector2 At(const Particles::Particle& particle) {
        const engine::Vector3 p = particle.rect->GetSceneObject().GetTransform().LocalPosition();
        return {p.x, p.y};
    }
    static float Scale(const Particles::Particle& particle) {
        return particle.rect->GetSceneObject().GetTransform().LocalScale().x;
    }

    std::unique_ptr<engine::Template> mote;
    Particles* field = nullptr;
};

// Its first frame makes the particles under it, each started within the Part's ranges, delayed
// by a whole number of progress units.
TEST_F(ParticlesTest, TheFirstFrameMakesEveryParticleWithARandomDelay) {
    Frame(0.0);
    ASSERT_EQ(field->particles.size(), 12U);
    EXPECT_EQ(field->GetSceneObject().ChildCount(), 12U);
    bool someDelayed = false;
    bool positiveTurn = false;
    bool negativeTurn = false;
    for (const Particles::Particle& particle : field->particles) {
        ASSERT_NE(particle.rect.Get(), nullptr);
        EXPECT_NEAR(particle.direction.Magnitude(), Outer, 0.01F);
        EXPECT_GE(particle.target, 0.0F);
        EXPECT_LE(particle.target, Inner);
        EXPECT_GE(particle.speed, 0.5F);
        EXPECT_LE(particle.speed, 1.5F);
        EXPECT_GE(std::abs(particle.curvedTimeScale), 1.0F);
        EXPECT_LE(std::abs(particle.curvedTimeScale), 3.0F);
        positiveTurn = positiveTurn || particle.curvedTimeScale > 0.0F;
        negativeTurn = negativeTurn || particle.curvedTimeScale < 0.0F;
        // The delay: a whole number from -5 to 0, less the first frame's (empty) step.
        EXPECT_GE(particle.position, -5.0F);
        EXPECT_LE(particle.position, 0.0F);
        EXPECT_FLOAT_EQ(particle.position, std::round(particle.position));
        someDelayed = someDelayed || particle.position < 0.0F;
    }
    EXPECT_TRUE(someDelayed);
    EXPECT_TRUE(positiveTurn && negativeTurn) << "the curve turns either way";
}

// A particle's place and scale along its way: waiting on the outer circle at full scale while its
// progress is negative, half-way at half scale, and swaying by the curve that fades with progress.
TEST_F(ParticlesTest, AParticleDriftsInAndShrinksWhileItsSwayFades) {
    struct Case {
        const char* name;
        float position;
        float curvedScale;
        engine::Vector2 expected;
        float scale;
    };
    const double t = 2.0;
    const float turn = 0.5F;
    const float phase = static_cast<float>(t) * turn;
    const Case cases[] = {
        {"a delay waits on the outer circle", -3.0F, 0.0F, {Outer, 0.0F}, 2.0F},
        {"half-way", 0.5F, 0.0F, {(Outer + 10.0F) / 2.0F, 0.0F}, 1.125F},
        {"the sway, whole at the start", 0.0F, 8.0F, {Outer + 8.0F * std::sin(phase), 8.0F * std::cos(phase)}, 2.0F},
        {"the sway, halved half-way",
         0.5F,
         8.0F,
         {(Outer + 10.0F) / 2.0F + 4.0F * std::sin(phase), 4.0F * std::cos(phase)},
         1.125F},
    };
    Frame(0.0);
    ASSERT_FALSE(field->particles.empty());
    Particles::Particle& particle = field->particles.front();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->curvedScale = c.curvedScale;
        particle.direction = {Outer, 0.0F};
        particle.target = 10.0F;
        particle.speed = 1.0F;
        particle.curvedTimeScale = turn;
        particle.position = c.position;
        field->StepParticle(particle, 0.0F, t);
        EXPECT_NEAR(At(particle).x, c.expected.x, 1e-3F);
        EXPECT_NEAR(At(particle).y, c.expected.y, 1e-3F);
        EXPECT_NEAR(Scale(particle), c.scale, 1e-5F);
    }
}

// The progress moves a share of what is left each frame; past 0.99 the particle starts again from
// the outer circle with progress 0, not delayed.
TEST_F(ParticlesTest, AParticlePast99HundredthsStartsAgainFromTheOuterCircle) {
    Frame(0.0);
    ASSERT_FALSE(field->particles.empty());
    Particles::Particle& particle = field->particles.front();
    particle.position = 0.5F;
    particle.speed = 1.0F;
    field->StepParticle(particle, 0.5F, 0.0);
    EXPECT_FLOAT_EQ(particle.position, 0.75F);
    particle.position = 0.98F;
    field->StepParticle(particle, 0.75F, 0.0); // 0.995
    EXPECT_EQ(particle.position, 0.0F);
    EXPECT_NEAR(particle.direction.Magnitude(), Outer, 0.01F);
    field->curvedScale = 0.0F;
    field->StepParticle(particle, 0.0F, 0.0);
    EXPECT_NEAR(At(particle).Magnitude(), Outer, 0.01F);
    EXPECT_FLOAT_EQ(Scale(particle), 2.0F);
}

// Without a particle template the field makes nothing and its frames do nothing.
TEST_F(ParticlesTest, WithoutATemplateNothingIsMade) {
    field->prefParticle = nullptr;
    Frames(3, 0.1);
    EXPECT_TRUE(field->particles.empty());
    EXPECT_EQ(field->GetSceneObject().ChildCount(), 0U);
}

} // namespace
