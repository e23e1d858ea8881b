/*
 * Drives sound cues through the real sound manager and reads the result off its players: which
 * clip is loaded, whether it is placed in the world (spatial blend 1) or not (0), and where it
 * stands. A cue travels from a game component or a direct call through the slot in SoundCue to the
 * manager, which lends a player. The slot and the active backend are process-wide, so the fixture
 * fills them before a test and clears them after it.
 */
#include "core/SoundCue.h"
#include "battle/players/RemotePlayer.h"
#include "battle/view/BugArt.h"
#include "core/ResourcesManager.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "frontend/audio/AudioManagerHelper.h"
#include "frontend/audio/AudioTemplates.h"
#include "frontend/audio/SoundManager.h"
#include "tests/frontend/MenuFixture.h"
#include "weapons/armories/Armory.h"
#include "weapons/templates/WeaponTemplates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The audio as the game starts it (the sound manager in the scene, the cue slot filled) on the
// null backend.
class SoundCueFixture : public StoresFixture {
protected:
    // The backend goes in before the templates are instantiated, so that the audio objects find it
    // in place. The zero-length frame then gives the new objects a scene pass without moving the
    // clock.
    void SetUp() override {
        StoresFixture::SetUp();
        engine::AudioBackend::SetActive(&backend);
        AudioTemplates::Register();
        AudioTemplates::Instantiate();
        Frame(0.0);
    }

    // The slot is emptied first, while the manager it leads to is still in the scene. The backend
    // is detached last, since audio sources may use it until the scene is gone, and the active
    // pointer must not outlive the fixture member it points to.
    void TearDown() override {
        SoundCue::Install(nullptr, nullptr);
        StoresFixture::TearDown();
        engine::AudioBackend::SetActive(nullptr);
    }

    // The players of the sound manager that are playing now.
    static std::vector<engine::AudioSource*> Playing() {
        std::vector<engine::AudioSource*> playing;
        for (engine::AudioSource* player : SoundManager::Instance()->Helper()->Players()) {
            if (player->IsPlaying()) {
                playing.push_back(player);
            }
        }
        return playing;
    }

    // A player with no clip gives an empty string, so a comparison fails with a readable message
    // instead of reading through a null pointer.
    static std::string ClipOf(const engine::AudioSource& player) {
        return player.Clip() != nullptr ? player.Clip()->name : std::string();
    }

    engine::NullAudioBackend backend;
};

TEST_F(SoundCueFixture, AShotSoundsItsKindsClipWhereTheArmoryStands) {
    BugArt::Register();
    WeaponTemplates::Register();
    const engine::Template* rocket =
        engine::TemplateRegistry::Find(ResourcesManager::ArmoryFolder, WeaponTemplates::ArmoryTemplateName(2));
    ASSERT_NE(rocket, nullptr);
    engine::SceneObject* mounted = rocket->Instantiate(nullptr, {3.0F, -2.0F, 0.0F});
    mounted->GetComponent<Armory>()->AnimateShot();

    const std::vector<engine::AudioSource*> playing = Playing();
    ASSERT_EQ(playing.size(), 1U);
    EXPECT_EQ(ClipOf(*playing[0]), SoundCue::ShotRocket);
    EXPECT_FLOAT_EQ(playing[0]->SpatialBlend(), 1.0F);
    EXPECT_FLOAT_EQ(playing[0]->GetTransform().Position().x, 3.0F);
    EXPECT_FLOAT_EQ(playing[0]->GetTransform().Position().y, -2.0F);
}

TEST_F(SoundCueFixture, DeathAndRespawnSoundWhereTheBugIs) {
    engine::SceneObject* bug = engine::Scene::Current().CreateObject("Bug");
    bug->GetTransform().SetPosition({-4.0F, 1.5F, 0.0F});
    auto* player = bug->AddComponent<RemotePlayer>();

    // The death cue is expected after this call although its argument is false, so the flag does
    // not say whether the bug is dead.
    player->SetDead(false);
    std::vector<engine::AudioSource*> playing = Playing();
    ASSERT_EQ(playing.size(), 1U);
    EXPECT_EQ(ClipOf(*playing[0]), SoundCue::Death);
    EXPECT_FLOAT_EQ(playing[0]->SpatialBlend(), 1.0F);
    EXPECT_FLOAT_EQ(playing[0]->GetTransform().Position().x, -4.0F);
    EXPECT_FLOAT_EQ(playing[0]->GetTransform().Position().y, 1.5F);
    // Playing() lists the players in use, so the death cue is stopped here; otherwise the respawn
    // check could find two players and not one.
    playing[0]->Stop();

    player->SetAlive();
    playing = Playing();
    ASSERT_EQ(playing.size(), 1U);
    EXPECT_EQ(ClipOf(*playing[0]), SoundCue::Respawn);
}

TEST_F(SoundCueFixture, AnInterfaceCueIsNotPlaced) {
    SoundCue::PlayUI(SoundCue::Hit);
    const std::vector<engine::AudioSource*> playing = Playing();
    ASSERT_EQ(playing.size(), 1U);
    EXPECT_EQ(ClipOf(*playing[0]), SoundCue::Hit);
    EXPECT_FLOAT_EQ(playing[0]->SpatialBlend(), 0.0F);
}

TEST_F(SoundCueFixture, AnEmptySlotPlaysNothing) {
    SoundCue::Install(nullptr, nullptr);
    SoundCue::Play(SoundCue::Explosion, {1.0F, 1.0F});
    SoundCue::PlayUI(SoundCue::Explosion);
    // Not even a player is lent: the manager never heard of it.
    EXPECT_TRUE(SoundManager::Instance()->Helper()->Players().empty());
}

// The cues name clips of their own: a name that drifts from the audio's would play nothing.
TEST_F(SoundCueFixture, EveryCueNamesASynthesisedClip) {
    // The loop goes on after a missing clip, and the name in the failure message tells which cue
    // it was.
    for (std::string_view name : {SoundCue::ShotMachineGun, SoundCue::ShotFlamethrower, SoundCue::ShotRocket,
                                  SoundCue::ShotSniper, SoundCue::ShotAcid, SoundCue::ShotSalvo, SoundCue::ShotTurret,
                                  SoundCue::Explosion, SoundCue::AbilityToughBody, SoundCue::AbilityTurbo,
                                  SoundCue::AbilityInvisibility, SoundCue::AbilitySelfDestruct,
                                  SoundCue::AbilityToxicSmoke, SoundCue::Hit, SoundCue::Death, SoundCue::Respawn}) {
        EXPECT_NE(engine::AudioClipRegistry::Shared().Find(name), nullptr) << name;
    }
}

} // namespace
