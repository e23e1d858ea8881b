/*
 * Moves bots between a waiting list and a playing list and steps those in play. RegisterAiPlayer
 * adopts a bot and queues it through AddToPendingRespawn; Update later respawns it, runs its brain
 * and queues it again once its body is out of play. The lists hold handles, so a destroyed bot
 * reads as null and is swept at the end of Update. AddAiSettings has to run before
 * RegisterAiPlayer for the same id, since the settings row is looked up at registration.
 */
#include "bots/AiManager.h"

#include "battle/players/PlayersManager.h"
#include "bots/AiPlayer.h"
#include "core/Exceptions.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"

#include <algorithm>
#include <string>

namespace {

float GameTime() { return static_cast<float>(engine::Time::RealtimeSinceStartup()); }

} // namespace

bool AiManager::Contains(const BotList& list, const AiPlayer& bot) {
    // Compares addresses, not ids. The handle of a destroyed bot yields null, which cannot equal
    // the address of a live one.
    return std::any_of(list.begin(), list.end(), [&bot](const auto& handle) { return handle.Get() == &bot; });
}

void AiManager::Remove(BotList& list, const AiPlayer& bot) {
    list.erase(std::remove_if(list.begin(), list.end(), [&bot](const auto& handle) { return handle.Get() == &bot; }),
               list.end());
}

bool AiManager::IsPending(const AiPlayer& bot) const { return Contains(pendingList_, bot); }
bool AiManager::IsPlaying(const AiPlayer& bot) const { return Contains(playingList_, bot); }

void AiManager::Update() {
    // A respawn may register or remove players: walk a copy.
    updateCopy_.assign(aiPlayers_.begin(), aiPlayers_.end());
    for (const auto& handle : updateCopy_) {
        AiPlayer* bot = handle.Get();
        if (bot == nullptr) {
            continue;
        }
        // An instant entry has PendingTime 0, so it passes as soon as the clock is above zero.
        if (Contains(pendingList_, *bot) && GameTime() > bot->PendingTime) {
            Remove(pendingList_, *bot);
            playingList_.emplace_back(bot);
            if (PlayersManager* players = PlayersManager::Instance()) {
                players->RespawnLocalPlayer(bot->Id());
            }
        }
        // Looked up afresh after the respawn: if that unregistered the bot, it is no longer in
        // playingList_ and must not be stepped.
        if (!Contains(playingList_, *bot)) {
            continue;
        }
        // This also catches a respawn that did not bring the body into play: the bot goes back to
        // waiting with a new random delay.
        const BattlePlayerBodyState state = bot->BodyState();
        if (state == BattlePlayerBodyState::None || state == BattlePlayerBodyState::Pending ||
            state == BattlePlayerBodyState::Dead) {
            Remove(playingList_, *bot);
            AddToPendingRespawn(*bot, false);
            continue;
        }
        // The check comes first because MakeDecision acts on the flags it leaves. Between two full
        // checks the decision runs on the older flags.
        bot->CheckIndicators();
        bot->MakeDecision();
    }
    // Bots gone with their players leave the lists.
    for (BotList* list : {&aiPlayers_, &pendingList_, &playingList_}) {
        list->erase(std::remove_if(list->begin(), list->end(), [](const auto& handle) { return !handle.IsValid(); }),
                    list->end());
    }
}

void AiManager::AddAiSettings(const ObjectId& id, Settings settings) {
    for (auto& entry : settings_) {
        // Keeps one row per id: a repeated announcement replaces the earlier one. A bot that is
        // already registered keeps the settings it was given.
        if (entry.first == id) {
            entry.second = settings;
            return;
        }
    }
    settings_.emplace_back(id, settings);
}

std::vector<ObjectId> AiManager::GetAiIdList() const {
    std::vector<ObjectId> ids;
    for (const auto& handle : aiPlayers_) {
        if (const AiPlayer* bot = handle.Get()) {
            ids.push_back(bot->Id());
        }
    }
    return ids;
}

void AiManager::RegisterAiPlayer(AiPlayer& bot) {
    aiPlayers_.emplace_back(&bot);
    // With no row for the id the loop just ends: the bot is still queued and respawned, but
    // without settings its check and decision return at once.
    for (const auto& [id, settings] : settings_) {
        if (id == bot.Id()) {
            // This runs inside the battle's inbound routine: a missing tuning row must not end it.
            // The bot stays registered, without settings and never queued.
            try {
                bot.SetSettings(settings);
            } catch (const KeyNotFoundException& error) {
                engine::Log::Error(std::string("AiManager: the bot is left idle: ") + error.what());
                return;
            }
            break;
        }
    }
    AddToPendingRespawn(bot, true);
    bot.NoMove = noMove_;
    bot.NoAttack = noAttack_;
}

void AiManager::UnregisterAiPlayer(const ObjectId& id) {
    auto found = std::find_if(aiPlayers_.begin(), aiPlayers_.end(), [&id](const auto& handle) {
        const AiPlayer* bot = handle.Get();
        return bot != nullptr && bot->Id() == id;
    });
    if (found != aiPlayers_.end()) {
        // The pending and playing sets forget it too: a later bot at the same address must not
        // match a stale entry.
        const AiPlayer* bot = found->Get();
        // The pointer is taken before this line because erase invalidates the iterator.
        aiPlayers_.erase(found);
        if (bot != nullptr) {
            Remove(pendingList_, *bot);
            Remove(playingList_, *bot);
        }
    }
}

void AiManager::AddToPendingRespawn(AiPlayer& bot, bool instant) {
    const ::AiSettings& settings = bot.Settings();
    // The inner max keeps the range from being reversed: a minimum of 5 and a maximum of 3 give
    // Range(5, 5), a wait of 5.
    bot.PendingTime = instant ? 0.0F
                              : GameTime() + engine::Random::Range(settings.MinRespawnPendingTime,
                                                                   std::max(settings.MinRespawnPendingTime,
                                                                            settings.MaxRespawnPendingTime));
    // A bot already waiting keeps its single entry and just gets the new PendingTime.
    if (!Contains(pendingList_, bot)) {
        pendingList_.emplace_back(&bot);
    }
}

void AiManager::SetNoMove(bool value) {
    // Remembered as well as applied, so that bots registered later start with the same value.
    noMove_ = value;
    for (const auto& handle : aiPlayers_) {
        if (AiPlayer* bot = handle.Get()) {
            bot->NoMove = value;
        }
    }
}

void AiManager::SetNoAttack(bool value) {
    noAttack_ = value;
    for (const auto& handle : aiPlayers_) {
        if (AiPlayer* bot = handle.Get()) {
            bot->NoAttack = value;
        }
    }
}

void AiManager::ParalyzeAiPlayers() {
    isParalyzed_ = true;
    for (const auto& handle : aiPlayers_) {
        if (AiPlayer* bot = handle.Get()) {
            bot->NoMove = true;
            bot->NoAttack = true;
        }
    }
}

void AiManager::UpdateEvolutionary() {
    if (evolution_ == nullptr) {
        return;
    }
    // Walks a copy, so that a change to aiPlayers_ while an option is applied cannot invalidate
    // the loop.
    const BotList bots = aiPlayers_;
    for (const auto& handle : bots) {
        if (AiPlayer* bot = handle.Get()) {
            const int options = evolution_->OfferedOptions(*bot);
            if (options > 0) {
                evolution_->ApplyOption(*bot, engine::Random::Range(0, options));
            }
        }
    }
}

void AiManager::Clear() {
    settings_.clear();
    aiPlayers_.clear();
    pendingList_.clear();
    playingList_.clear();
    isParalyzed_ = false;
}
