/*
 * Maps an effect kind to a template name, looks that up in the registry and creates an instance
 * from the main pool. It holds no state of its own, so the template and the pool are looked up
 * afresh on each Show.
 */
#include "battle/view/PlayerEffects.h"

#include "core/tools/KestuPoolManager.h"
#include "engine/Template.h"
#include "engine/Trace.h"

std::string PlayerEffects::TemplateName(Kind kind) {
    switch (kind) {
    case Kind::Corpse:
        return "PlayerCorpse";
    case Kind::TypeUpgrade:
        return "PlayerTypeUpgrade";
    case Kind::Respawn:
        return "PlayerRespawn";
    }
    return {};
}

const engine::Template* PlayerEffects::FindTemplate(Kind kind) {
    return engine::TemplateRegistry::Find(Folder, TemplateName(kind));
}

void PlayerEffects::Show(Kind kind, engine::Vector2 position, engine::Quaternion rotation) {
    const engine::Template* source = FindTemplate(kind);
    KestuPoolManager* pool = KestuPoolManager::Main();
    if (source == nullptr || pool == nullptr) {
        return;
    }
    pool->Create(*source, {position.x, position.y, 0.0F}, rotation);
    // Checked first so that the record is built only while a trace is open.
    if (engine::Trace::IsOpen()) {
        engine::Trace::Write("player_effect", {{"effect", TemplateName(kind)}, {"position", {position.x, position.y}}});
    }
}
