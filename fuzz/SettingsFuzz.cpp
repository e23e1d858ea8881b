// The readers of the settings and the map files, through the range table, as far as the values
// go: the game-settings text into the balance tables, "ads_standin.json" into the stand-in's
// knobs, and a map file into the scene with a physics step (the physics library's assertions
// abort, so a value that reaches one is found). The first byte picks the reader.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "battle/arena/MapBuilder.h"
#include "battle/arena/MapLayout.h"
#include "core/ValueRanges.h"
#include "core/tools/Json.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/MobileAds.h"
#include "game/GameDataImp.h"

#include <nlohmann/json.hpp>

namespace {

// Every number of a read record is finite: nothing outside the table's ranges is a NaN or an
// infinity either.
void CheckFinite(const nlohmann::json& value) {
    if (value.is_number_float() && !std::isfinite(value.get<double>())) {
        std::abort();
    }
    if (value.is_structured()) {
        for (const auto& item : value) {
            CheckFinite(item);
        }
    }
}

void InRange(const char* key, double value) {
    const ValueRange* range = ValueRanges::Find(key);
    if (range == nullptr || !(value >= range->min && value <= range->max)) {
        std::abort();
    }
}

void ReadGameSettings(const std::string& text) {
    GameDataImp record;
    record.DetachTables();
    try {
        Json::DeserializeInto(text, record);
    } catch (const std::exception&) {
        // Not JSON at all: the store keeps its record.
        return;
    }
    CheckFinite(nlohmann::json::parse(Json::Serialize(record, false)));
}

void ReadAdsStandIn(const std::string& text) {
    engine::MobileAds::ResetForTests();
    engine::MobileAds::ReadSettings(text, engine::MobileAds::SettingsFileName,
                                    [](const std::string& key, double& value, double fallback) {
                                        return ValueRanges::Apply(key, value, fallback);
                                    });
    const engine::MobileAds::StandInSettings& knobs = engine::MobileAds::Settings();
    InRange("AdsStandIn.loadDelaySeconds", knobs.loadDelaySeconds);
    InRange("AdsStandIn.autoCloseSeconds", knobs.autoCloseSeconds);
    InRange("AdsStandIn.rewardAmount", knobs.rewardAmount);
}

void ReadMap(const std::string& text) {
    MapLayout layout;
    try {
        layout = MapLayout::Parse(text);
    } catch (const MapLayoutError&) {
        // Refused with a line: the battle goes on without the map.
        return;
    }
    engine::Scene& scene = engine::Scene::Current();
    engine::SceneObject* root = scene.CreateObject("Map");
    MapBuilder::Build(*root, layout);
    scene.Physics().Step(0.02F);
    scene.Clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        ReadGameSettings(text);
        break;
    case 1:
        ReadAdsStandIn(text);
        break;
    default:
        ReadMap(text);
        break;
    }
    return 0;
}
