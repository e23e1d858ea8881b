/*
 * Lends audio players from a ring and makes a new one from the template when the oldest is still
 * playing or none is left. GetSource takes from the head, ReturnSource adds at the tail, and
 * `made` tracks the players in both states. Players and holder can vanish in between, so their
 * handles are tested before use.
 */
#include "frontend/audio/AudioManagerHelper.h"

#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/audio/AudioSource.h"

#include <utility>

AudioManagerHelper::AudioManagerHelper(engine::SceneObject& holder_, const engine::Template* audioSourceSettings_,
                                       std::function<void()> fillState_)
    : holder(&holder_), audioSourceSettings(audioSourceSettings_), fillState(std::move(fillState_)) {}

engine::AudioSource* AudioManagerHelper::GetSource() {
    // Players destroyed with an object they were lent to leave empty handles behind.
    while (pooled > 0 && !PoolFront()) {
        PoolPopFront();
    }
    engine::AudioSource* source = nullptr;
    if (pooled > 0 && !PoolFront()->IsPlaying()) {
        source = PoolFront().Get();
        PoolPopFront();
    } else {
        engine::SceneObject* parent = holder.Get();
        if (parent == nullptr || audioSourceSettings == nullptr) {
            return nullptr;
        }
        engine::SceneObject* object = audioSourceSettings->Instantiate(parent);
        source = object->GetComponent<engine::AudioSource>();
        if (source == nullptr) {
            return nullptr;
        }
        // Pruning whenever a player is made keeps the list from filling up with handles of
        // destroyed ones.
        std::erase_if(made, [](const engine::Handle<engine::AudioSource>& player) { return !player; });
        made.emplace_back(source);
    }
    // A player lent out when the flag changed comes back with the old state: every loan sets it.
    source->SetMute(IsMute);
    return source;
}

// Call it once per loan: a second call would queue the same player twice.
void AudioManagerHelper::ReturnSource(engine::AudioSource* source) {
    if (source == nullptr) {
        return;
    }
    // Back under the holder, the player no longer dies with the object it was lent to.
    if (engine::SceneObject* parent = holder.Get()) {
        source->GetSceneObject().SetParent(parent);
    }
    // Also true for a pool without slots (0 == 0), so the modulo below never divides by zero.
    // Growing unrolls the ring: with 16 slots and the head at 14, slots 14, 15 and 0 move to 0, 1
    // and 2.
    if (pooled == pool.size()) {
        std::vector<engine::Handle<engine::AudioSource>> larger(pool.empty() ? 16 : pool.size() * 2);
        for (std::size_t i = 0; i < pooled; ++i) {
            larger[i] = pool[(poolHead + i) % pool.size()];
        }
        pool.swap(larger);
        poolHead = 0;
    }
    pool[(poolHead + pooled) % pool.size()] = engine::Handle<engine::AudioSource>(source);
    ++pooled;
}

void AudioManagerHelper::PoolPopFront() {
    pool[poolHead] = {};
    poolHead = (poolHead + 1) % pool.size();
    --pooled;
}

void AudioManagerHelper::ProcessModel() {
    if (fillState) {
        fillState();
    }
}

std::vector<engine::AudioSource*> AudioManagerHelper::Players() const {
    std::vector<engine::AudioSource*> players;
    players.reserve(made.size());
    for (const auto& player : made) {
        if (engine::AudioSource* source = player.Get()) {
            players.push_back(source);
        }
    }
    return players;
}
