/*
 * Walks the game's own forms through a fixed script on a hand-driven clock, calling back at each
 * screen, and separately measures the texts of a scene for layout faults. The constructor starts
 * the shared services the forms rely on, the destructor stops them, and the script can be run once
 * per language in between. Because the services and the current scene are global, each step starts
 * from what the step before it left behind. The layout check keeps no state: it walks the UI tree
 * once to collect boxes and texts, then compares them with their parents and with each other.
 */
#include "tools/ScreenTour.h"

#include "battle/BattleSortingLayers.h"
#include "battle/GameManager.h"
#include "battle/KillLogData.h"
#include "battle/ScoreboardManager.h"
#include "battle/view/BugArt.h"
#include "battle/view/BugBodySkin.h"
#include "battle/view/LifeBar.h"
#include "core/LoadingProgressManager.h"
#include "core/ResourcesManager.h"
#include "core/UserDataStorage.h"
#include "core/tables/BodiesDataConfig.h"
#include "core/tools/KestuPoolManager.h"
#include "engine/Application.h"
#include "engine/FrameLoop.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/services/MobileAds.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "engine/world/Camera.h"
#include "frontend/controls/ControlsManager.h"
#include "frontend/services/AdsManager.h"
#include "frontend/ui/AdOverlay.h"
#include "frontend/ui/BattleForm.h"
#include "frontend/ui/BattleMessageForm.h"
#include "frontend/ui/BattleOverForm.h"
#include "frontend/ui/BattleResultForm.h"
#include "frontend/ui/ControlsForm.h"
#include "frontend/ui/Form.h"
#include "frontend/ui/IBattleControlsOverlay.h"
#include "frontend/ui/LanguageManager.h"
#include "frontend/ui/LoadingForm.h"
#include "frontend/ui/LoginForm.h"
#include "frontend/ui/LogsManager.h"
#include "frontend/ui/MenuManager.h"
#include "frontend/ui/MessageWindow.h"
#include "frontend/ui/MessageWindowSettings.h"
#include "frontend/ui/NumberHolderText.h"
#include "frontend/ui/ResultScoreBoard.h"
#include "frontend/ui/ScoreBoard.h"
#include "frontend/ui/SelectBodyForm.h"
#include "frontend/ui/TutorialsForm.h"
#include "game/GameDataStorage.h"

#include <algorithm>
#include <cmath>

namespace {

// The battle screen without a local player: the controls overlay stays out of it.
class QuietOverlay : public engine::Component, public IBattleControlsOverlay {
public:
    void Activate() override {}
    void Deactivate() override {}
};

// Builds five rows from two parallel arrays, so names and bodies must keep the same length as the
// loop count. Kills fall by 7 a row (120, 113, 106, 99, 92), which hands the tables rows already
// in order. The first row is the local player.
std::vector<ScoreBoardData> LongRows() {
    const char* names[] = {ScreenTour::LongNickname, ScreenTour::OtherNickname, "Wwwwwwwwwwwwwwwwwwwwwww",
                           "Maximilian_Grossherzog1", "Bot_Terminator_Nightmar"};
    const BodyType bodies[] = {BodyType::Armored, BodyType::Infected, BodyType::Turbo, BodyType::Stalker,
                               BodyType::Reaper};
    std::vector<ScoreBoardData> rows;
    for (int i = 0; i < 5; ++i) {
        ScoreBoardData row;
        row.Id = ObjectId(i + 1, 1);
        row.Name = names[i];
        row.Kills = 120 - i * 7;
        row.Deaths = i;
        row.bodyType = bodies[i];
        row.BugControlType = i == 0 ? BugControlType::LocalPlayer : BugControlType::RemotePlayer;
        rows.push_back(row);
    }
    return rows;
}

// Two bugs under the battle screen; the life bar of the one to be hit.
LifeBar* StageBugs(engine::Scene& scene) {
    LifeBar* hit = nullptr;
    // The camera and the pool are made only when none exists, so a second language reuses those of
    // the first. The bugs below are made anew on each call.
    if (engine::Camera::Main() == nullptr) {
        engine::SceneObject* rig = scene.CreateObject("MainCamera");
        rig->GetTransform().SetPosition({0.0F, 0.0F, -1.0F});
        rig->AddComponent<engine::Camera>()->SetOrthographicSize(6.0F);
    }
    if (KestuPoolManager::Main() == nullptr) {
        KestuPoolManager::SetMain(scene.CreateObject("Pool")->AddComponent<KestuPoolManager>());
    }
    const struct {
        BodyType type;
        engine::Vector3 at;
    } bugs[] = {{BodyType::Armored, {-2.0F, -1.0F, 0.0F}}, {BodyType::Infected, {1.5F, -0.6F, 0.0F}}};
    for (const auto& bug : bugs) {
        const engine::Template* look =
            engine::TemplateRegistry::Find(ResourcesManager::BodiesFolder, BugArt::SkinTemplateName(bug.type));
        // A body without a registered template is left out. If that is the infected one, the
        // function returns null and the caller skips the hits.
        if (look == nullptr) {
            continue;
        }
        engine::SceneObject* player = scene.CreateObject("TourBug");
        player->GetTransform().SetPosition(bug.at);
        if (auto* skin = look->Instantiate(player, bug.at)->GetComponent<BugBodySkin>()) {
            skin->Activate();
        }
        engine::SceneObject* holder = scene.CreateObject("TourLifeBar", player);
        holder->GetTransform().SetPosition(bug.at);
        LifeBar* bar = BugArt::BuildLifeBar(*holder, 1.0F);
        // The bar starts full, so that the lower values set later count as damage.
        bar->SetProgress(200, 200);
        if (bug.type == BodyType::Infected) {
            hit = bar;
        }
    }
    return hit;
}

} // namespace

// The engine is given the address of the clock, so this state must stay in one place on the heap
// for as long as that source is set. The menu pointer is borrowed, not owned.
struct ScreenTour::State {
    std::filesystem::path dir;
    engine::ManualClock clock;
    std::unique_ptr<engine::FrameLoop> loop;
    MenuManager* menu = nullptr;

    // The clock moves first, so the frame sees the step as time passed. At the default 0.1 the 14
    // frames of Settle make 1.4 seconds, beyond the two half-second fades; a smaller default would
    // need more frames there.
    void Frame(double dt = 0.1) {
        clock.Advance(dt);
        loop->RunFrame();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    // Long enough for a transition (two fades of half a second) to end.
    void Settle() { Frames(14); }
};

// Everything global is reset before anything is started, so a tour does not inherit the scene,
// input or settings of earlier code. The folder is wiped first as well, which gives the storages
// an empty start.
ScreenTour::ScreenTour(std::filesystem::path dataDir) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.dir = std::move(dataDir);
    std::filesystem::remove_all(s.dir);
    engine::Time::SetSource(&s.clock);
    engine::Time::Reset();
    engine::Scene::ResetCurrent();
    engine::FrameLoop::Options options;
    options.pace = false;
    s.loop = std::make_unique<engine::FrameLoop>(options);
    engine::Application::ResetForTests();
    // Set ahead of the storages' activation, so that the tour's saved data goes to its own folder
    // and not to the player's.
    engine::Application::SetPersistentDataPath(s.dir);
    engine::Application::SetSystemLanguage("en");
    engine::Input::Reset();
    engine::MobileAds::ResetForTests();
    // One frame at time zero, before the services start; the clock has not been advanced yet.
    s.loop->RunFrame();
    BattleSortingLayers::Define();
    BugArt::Register();
    NumberHolderText::Register();
    GameDataStorage::Activate();
    UserDataStorage::Activate();
    // The nickname and the controls type are stored before the menu is created, so the forms find
    // them in place from the start.
    UserDataStorage::Change([](UserDataImp& data) {
        data.SetPlayerControlsType(PlayerControlsType::VirtualJoystick);
        data.SetNickname(LongNickname);
    });
    LanguageManager::Activate();
    LoadingProgressManager::Activate();
    ControlsManager::Activate();
    LogsManager::Activate();
    ScoreboardManager::Activate();
    GameManager::Create();
    s.menu = MenuManager::Create();
    MenuManager::Activate();
    // The delay is zeroed before the ads manager starts, so an ad requested on activation needs no
    // simulated waiting before the update below.
    engine::MobileAds::Settings().loadDelaySeconds = 0.0;
    AdsManager::Activate();
    engine::MobileAds::Update();
    s.Settle();
}

// The scene goes first, while the services its components may call are still active. The loop is
// dropped before the time source is cleared, and the clock itself outlives both, since the state
// is destroyed after this body.
ScreenTour::~ScreenTour() {
    engine::Scene::ResetCurrent();
    AdsManager::Deactivate();
    ScoreboardManager::Deactivate();
    LogsManager::Deactivate();
    ControlsManager::Deactivate();
    LanguageManager::Deactivate();
    LoadingProgressManager::Deactivate();
    UserDataStorage::Deactivate();
    GameDataStorage::Deactivate();
    BodiesDataConfig::ResetForTests();
    engine::MobileAds::ResetForTests();
    engine::Input::Reset();
    engine::Application::ResetForTests();
    state_->loop.reset();
    engine::Time::SetSource(nullptr);
    // Last, after the storages are deactivated, so that a late save cannot bring the folder back.
    std::filesystem::remove_all(state_->dir);
}

engine::Scene& ScreenTour::Scene() { return engine::Scene::Current(); }

// The callback runs between frames with the clock standing still, so it can draw and measure the
// current scene at leisure. The order of the sections matters: each starts from the form the last
// one left. The tour ends on the login form with its dialogs closed, ready for the next language.
void ScreenTour::Visit(LanguageType language, const std::function<void(const std::string&)>& visit) {
    State& s = *state_;
    MenuManager& menu = *s.menu;
    // Clearing the finished tutorials makes those completed during the previous language's pass
    // appear again in this one.
    UserDataStorage::Change([language](UserDataImp& data) {
        data.SetLanguage(language);
        data.CompleteTutorialsRaw.clear();
    });
    const LanguageManager& words = *LanguageManager::Instance();

    // The login screen: the longest nickname, the hint at its longest.
    menu.TransitForm<LoginForm>(true, true, false);
    s.Settle();
    LoginForm& login = *menu.GetForm<LoginForm>();
    login.SetEntry(LongNickname);
    s.Frame();
    visit("login");
    // Login is called twice because each call is expected to bring up one tutorial; completing the
    // first clears the way for the second.
    login.Login();
    s.Settle();
    visit("login_tutorial_play");
    menu.TutorialsForm->TryCompleteTutorial();
    s.Settle();
    login.Login();
    s.Settle();
    visit("login_tutorial_settings");
    menu.TutorialsForm->TryCompleteTutorial();
    s.Settle();

    menu.TransitForm<LoadingForm>(true, true, true);
    s.Settle();
    visit("loading");

    menu.TransitForm<SelectBodyForm>(false, false, false);
    s.Settle();
    visit("body_choice");

    // The battle screen over two bugs, with the kill feed full and the tables of long names.
    LifeBar* hitBar = StageBugs(engine::Scene::Current());
    BattleForm& battle = *menu.GetForm<BattleForm>();
    // The form outlives a language pass, so the overlay is added just once. It has to be in place
    // before the transition below opens the battle form.
    if (!battle.battleControlsUiHolder) {
        battle.battleControlsUiHolder = battle.GetSceneObject().AddComponent<QuietOverlay>();
    }
    menu.TransitForm<BattleForm>(false, false, false);
    s.Settle();
    const std::vector<ScoreBoardData> rows = LongRows();
    LogsManager& feed = *LogsManager::Instance();
    // The two flags follow the local player, here LongNickname: the first is set when that is the
    // first name, the second when it is the second name. An empty first name stands for a
    // self-destruction.
    feed.PushLogKillEvent({LongNickname, OtherNickname, true, false});
    s.Frames(3);
    feed.PushLogKillEvent({OtherNickname, LongNickname, false, true});
    s.Frames(3);
    feed.PushLogKillEvent({"", "Maximilian_Grossherzog1", false, false});
    s.Frames(3);
    feed.PushLogKillEvent({"Wwwwwwwwwwwwwwwwwwwwwww", "Bot_Terminator_Nightmar", false, false});
    // The first kill line is 17 frames old, or 1.7 seconds, when the battle picture is taken with
    // the hits below included. Longer waits here risk losing the oldest lines if the feed lets
    // them expire.
    s.Frames(6);
    if (ScoreBoard* board = battle.RightHandScoreBoard.Get()) {
        board->DrawScoreBoard(rows);
    }
    if (engine::Text* message = battle.BattleMessage.Get()) {
        // As the players manager words it: the name, then the text.
        message->SetText(std::string(OtherNickname) + " " + words.GetTranslation("game_terminator"));
        message->GetSceneObject().SetActive(true);
    }
    // Two hits in quick succession: their numbers merge into one.
    if (hitBar != nullptr) {
        // The drops are 200 - 188 = 12 and 188 - 170 = 18, so the merged number stands for 30. The
        // single frame between them keeps the hits close enough together to merge.
        hitBar->SetProgress(188, 200);
        s.Frame();
        hitBar->SetProgress(170, 200);
    }
    s.Frame();
    visit("battle");
    if (ScoreBoard* board = battle.RightHandScoreBoard.Get()) {
        // Switched once for the picture and once more afterwards, so that the next language finds
        // the board in its first state.
        board->SwitchBoard();
        s.Frame();
        visit("battle_long_table");
        board->SwitchBoard();
    }

    // Bugs are looked up by name, one at a time. The frame after each Destroy lets a deferred
    // removal finish; without it the same bug could be found again. Left in place, they would pile
    // up with each language. The life bar pointer must not be used after this loop.
    for (engine::SceneObject* bug = engine::Scene::Current().Find("TourBug"); bug != nullptr;
         bug = engine::Scene::Current().Find("TourBug")) {
        engine::Scene::Current().Destroy(bug);
        s.Frame();
    }

    // The banners: a murder between two long names, a self-destruction, the round's end.
    auto* killBanner = menu.GetForm<BattleKillMessageForm>();
    // Set before the transition, so the banner opens with its text. The second message below goes
    // to the banner already open, which is why one frame is enough there instead of a full settle.
    killBanner->SetMessage(KillLogData{OtherNickname, LongNickname, false, true});
    menu.TransitForm<BattleKillMessageForm>(false, false, false);
    s.Settle();
    visit("death_banner");
    killBanner->SetMessage(KillLogData{"", LongNickname, false, true});
    s.Frame();
    visit("self_destruct_banner");
    menu.TransitForm<BattleOverMessageForm>(false, false, false);
    s.Settle();
    visit("round_over_banner");

    menu.TransitForm<BattleResultForm>(false, false, false);
    s.Settle();
    if (ResultScoreBoard* table = menu.GetForm<BattleResultForm>()->resultScoreBoard.Get()) {
        // The rows are put in after the form has settled, so that whatever it fills in on opening
        // does not replace them.
        table->Built(rows);
    }
    s.Frame();
    visit("death_screen");

    // The final results ask for an ad when they appear: the ad is its own screen.
    const auto closeAd = [&s] {
        // A missing overlay is not an error, since the ad may not have opened. The ads are updated
        // and a frame is run either way.
        if (auto* overlay = engine::Scene::Current().FindObjectOfType<AdOverlay>(true)) {
            overlay->Close();
        }
        engine::MobileAds::Update();
        s.Frame();
    };
    menu.TransitForm<BattleOverForm>(true, false, false);
    s.Settle();
    // Closed before the table is filled, or the ad would cover the results in the next picture.
    closeAd();
    if (ResultScoreBoard* table = menu.GetForm<BattleOverForm>()->resultScoreBoard.Get()) {
        table->Built(rows);
    }
    s.Frame();
    visit("final_results");
    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowDisplayedAds();
        s.Frame();
        visit("ad");
        // The ad must be gone before the move back to the login form, as it would lie over the
        // settings pages too.
        closeAd();
    }
    menu.TransitForm<LoginForm>(true, true, false);
    s.Settle();

    const struct {
        const char* name;
        PlayerControlsType type;
    } pages[] = {{"settings_touch", PlayerControlsType::VirtualJoystick},
                 {"settings_keyboard", PlayerControlsType::KeyboardAndMouse},
                 {"settings_gamepad", PlayerControlsType::Gamepad}};
    for (const auto& page : pages) {
        // Chosen before the form opens, so that the page is built for this type of controls.
        ControlsManager::SetControlsType(page.type);
        menu.TransitForm<ControlsForm>(false, false, false);
        s.Settle();
        visit(page.name);
    }
    // Back to the type the constructor stored, so that each language starts its battle screen with
    // the same controls.
    ControlsManager::SetControlsType(PlayerControlsType::VirtualJoystick);
    menu.TransitForm<LoginForm>(true, true, false);
    s.Settle();

    // Every dialog layout, each with its longest message.
    const struct {
        const char* name;
        MessageWindowDialogType type;
        const char* key;
    } dialogs[] = {{"dialog_exit", MessageWindowDialogType::NoOk, "attention_msg_exit"},
                   {"dialog_update", MessageWindowDialogType::OkNo, "update_msg_available"},
                   {"dialog_save", MessageWindowDialogType::SaveCancel, "attention_msg_save_settings"},
                   {"dialog_save_reset", MessageWindowDialogType::SaveCancelReset, "attention_msg_save_settings"},
                   {"dialog_connection", MessageWindowDialogType::Ok, "server_connection_error"},
                   {"dialog_missed", MessageWindowDialogType::Ok, "you_are_miss_battle"},
                   {"dialog_required", MessageWindowDialogType::Ok, "update_msg_required"}};
    for (const auto& dialog : dialogs) {
        // The button callbacks are empty: the dialogs are there to be looked at, and answering one
        // must not exit, save or update anything.
        menu.MessageWindow->ShowMessage(MessageWindowSettings(
            dialog.type, dialog.key, [] {}, [] {}, [] {}, {}));
        s.Settle();
        visit(dialog.name);
        // Each dialog is dismissed and its closing waited out before the next, so that two do not
        // share a picture.
        menu.MessageWindow->EscapeHandler();
        s.Settle();
    }
}

// The layout check.

namespace {

// The code point that ends (or starts) a UTF-8 piece.
char32_t LastCodePoint(const std::string& s) {
    // Steps back over the continuation bytes (binary 10xxxxxx) to the lead byte, then reads
    // forward. For the bytes C3 A9 it skips A9, keeps the low five bits of C3, which is 3, and
    // gets (3 << 6) | 0x29 = 0xE9. Empty input gives 0, which does not count as a word character.
    std::size_t i = s.size();
    while (i > 0 && (static_cast<unsigned char>(s[i - 1]) & 0xC0U) == 0x80U) {
        --i;
    }
    if (i == 0) {
        return 0;
    }
    --i;
    const auto lead = static_cast<unsigned char>(s[i]);
    char32_t cp = lead < 0x80U ? lead : lead < 0xE0U ? lead & 0x1FU : lead < 0xF0U ? lead & 0x0FU : lead & 0x07U;
    for (std::size_t j = i + 1; j < s.size(); ++j) {
        cp = (cp << 6U) | (static_cast<unsigned char>(s[j]) & 0x3FU);
    }
    return cp;
}

// Takes the length of the first character from its lead byte and lets LastCodePoint decode that
// piece. The length is capped at the size of the string, so a character cut short is not read past
// its end.
char32_t FirstCodePoint(const std::string& s) {
    if (s.empty()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(s[0]);
    const std::size_t length = lead < 0x80U ? 1 : lead < 0xE0U ? 2 : lead < 0xF0U ? 3 : 4;
    return LastCodePoint(s.substr(0, std::min(length, s.size())));
}

// Scripts written without spaces break between any two characters.
bool BreaksAnywhere(char32_t c) { return c >= 0x2E80 && c <= 0xFFEF; }

// Hyphens and slashes are fair places to break, so they are not part of a word. Other characters
// above 0x7F, such as Cyrillic or accented letters, are. The order of the tests keeps isalnum to
// ASCII, where its argument is valid.
bool IsWordCharacter(char32_t c) {
    if (c == 0 || c == ' ' || c == '-' || c == '/' || BreaksAnywhere(c)) {
        return false;
    }
    return c > 0x7F || std::isalnum(static_cast<int>(c)) != 0 || c == '_' || c == '\'';
}

// Puts each parent's name in front while climbing, so the root comes first, as in
// "Root/Form/Title".
std::string PathOf(const engine::SceneObject& object) {
    std::string path = object.Name();
    for (const engine::SceneObject* o = object.Parent(); o != nullptr; o = o->Parent()) {
        path.insert(0, o->Name() + "/");
    }
    return path;
}

// The search starts with the object itself. Null means that no form stands above it, and texts
// with a null form are compared with one another as one group.
const engine::SceneObject* FormOf(const engine::SceneObject& object) {
    for (const engine::SceneObject* o = &object; o != nullptr; o = o->Parent()) {
        if (o->GetComponent<Form>() != nullptr) {
            return o;
        }
    }
    return nullptr;
}

// An object does not count as its own ancestor.
bool IsAncestor(const engine::SceneObject& maybe, const engine::SceneObject& of) {
    for (const engine::SceneObject* o = of.Parent(); o != nullptr; o = o->Parent()) {
        if (o == &maybe) {
            return true;
        }
    }
    return false;
}

// The pointers are borrowed from the scene and are good only while it stays unchanged, which holds
// within one layout check.
struct ShownText {
    const engine::SceneObject* object = nullptr;
    const engine::SceneObject* form = nullptr;
    engine::Rect block;
    float slack = 0.0F; // vertical: a line's box is taller than its ink
};

// Where the laid-out block lies in its box, by the text's alignment.
engine::Rect BlockIn(const engine::Rect& box, engine::Vector2 size, engine::TextAnchor alignment) {
    // Relies on the alignment values running row by row, three to a row: 5 gives horizontal 2 and
    // vertical 1. A 60x20 block in a 100x40 box then moves by 40 across and 10 down the y axis. A
    // centred block larger than its box gets a negative offset and sticks out evenly at both ends.
    const int anchor = static_cast<int>(alignment);
    const int horizontal = anchor % 3;
    const int vertical = anchor / 3;
    engine::Rect block{box.x, box.y, size.x, size.y};
    block.x += horizontal == 0 ? 0.0F : horizontal == 1 ? (box.width - size.x) / 2.0F : box.width - size.x;
    block.y += vertical == 0 ? 0.0F : vertical == 1 ? (box.height - size.y) / 2.0F : box.height - size.y;
    return block;
}

std::string Describe(const engine::Rect& r) {
    return "(" + std::to_string(std::lround(r.x)) + ", " + std::to_string(std::lround(r.y)) + " " +
           std::to_string(std::lround(r.width)) + "x" + std::to_string(std::lround(r.height)) + ")";
}

// Across, a fixed 2 pixels is allowed for rounding; along y the caller passes the slack, since the
// empty room in a line depends on its height.
bool Inside(const engine::Rect& inner, const engine::Rect& outer, float slack) {
    constexpr float Tolerance = 2.0F;
    return inner.x >= outer.x - Tolerance && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + Tolerance &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

// The width and height are those of the shared area, and turn negative when the boxes lie apart.
// Both must exceed the tolerance: boxes that share 3 pixels by 10 overlap at a tolerance of 2,
// while boxes that merely touch do not.
bool Overlap(const engine::Rect& a, const engine::Rect& b, float tolerance) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > tolerance && h > tolerance;
}

} // namespace

// Tells a split word from an ordinary line break by looking for the joined pieces in the original.
// For "Hello world", the lines "Hel" and "lo world" give "Hello", which is found, so the word is
// broken; "Hello" and "world" give "Helloworld", which is not.
bool BreaksInsideWord(const std::string& before, const std::string& after, const std::string& original) {
    if (!IsWordCharacter(LastCodePoint(before)) || !IsWordCharacter(FirstCodePoint(after))) {
        return false;
    }
    // The lines drop the space they broke at: the break is inside a word when the original has
    // the two pieces' facing words joined.
    const std::size_t space = before.find_last_of(" \n\t");
    const std::string tail = space == std::string::npos ? before : before.substr(space + 1);
    const std::size_t end = after.find_first_of(" \n\t");
    const std::string head = end == std::string::npos ? after : after.substr(0, end);
    std::string cut = head;
    // A piece that ends in an ellipsis was cut there: compare what stands before it.
    if (const std::size_t dots = cut.find("\u2026"); dots != std::string::npos) {
        cut.resize(dots);
    }
    return original.find(tail + cut) != std::string::npos;
}

// The width and height must be those the scene is drawn at, since the boxes are computed for that
// size. The comparisons wait until the walk is over because a text can only be checked against its
// neighbours once they have been collected.
std::vector<LayoutFault> CheckLayout(const engine::Scene& scene, int width, int height) {
    std::vector<LayoutFault> faults;
    std::vector<ShownText> shown;
    std::vector<std::pair<const engine::SceneObject*, engine::Rect>> boxes;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    engine::UiTree::ForEach(
        scene, w, h,
        [&](const engine::SceneObject& object, const engine::UiFrame& frame, const engine::UiGroupState& group) {
            // Stored ahead of the early returns, so that the parent check further down also finds
            // the boxes of objects that have no text.
            boxes.emplace_back(&object, frame.ScreenRect());
            if (group.alpha <= 0.02F) {
                return;
            }
            // The group's alpha and the object's own are multiplied: 0.1 of 0.1 is 0.01, under the
            // limit, and counts as unseen. This test precedes the text test because an object may
            // have a picture and no text.
            if (const auto* image = object.GetComponent<engine::Image>();
                image != nullptr && image->IsActiveAndEnabled() && image->GetColor().a * group.alpha > 0.02F &&
                engine::SpriteRegistry::Shared().IsMissing(image->GetSprite())) {
                faults.push_back({PathOf(object), "drawn from a missing image"});
            }
            const auto* text = object.GetComponent<engine::Text>();
            if (text == nullptr || !text->IsActiveAndEnabled() || text->GetText().empty() ||
                text->GetColor().a * group.alpha <= 0.02F) {
                return;
            }
            const engine::TextLayout& layout = text->LayoutIn(frame);
            const engine::Rect box = frame.ScreenRect();
            // Written as i + 1 < size because size - 1 would wrap round to a huge number for a
            // layout without lines.
            for (std::size_t i = 0; i + 1 < layout.lines.size(); ++i) {
                const std::string& end = layout.lines[i];
                const std::string& start = layout.lines[i + 1];
                if (BreaksInsideWord(end, start, text->GetText())) {
                    std::string fault = "a word broken in two: \"";
                    fault += end;
                    fault += "/";
                    fault += start;
                    fault += "\"";
                    faults.push_back({PathOf(object), fault});
                }
            }
            // An input field's text scrolls inside its box.
            if (text->Scroll() >= 0.0F) {
                return;
            }
            const engine::Rect block = BlockIn(box, layout.size, text->Alignment());
            // A line's box holds room above and below its letters.
            const float slack = std::max(2.0F, 0.2F * layout.size.y /
                                                   static_cast<float>(std::max<std::size_t>(1, layout.lines.size())));
            if (!Inside(block, box, slack)) {
                faults.push_back({PathOf(object), "the text spills out of its box: \"" + text->GetText() + "\" " +
                                                      Describe(block) + " in " + Describe(box)});
            }
            // A text that spills is kept too, so it can still be reported for its parent or for an
            // overlap.
            shown.push_back({&object, FormOf(object), block, slack});
        });
    // A text's block must lie within its parent's box as well, where that box is drawn (a
    // holder without a picture of its own has no edge to cross).
    for (const ShownText& t : shown) {
        const engine::SceneObject* parent = t.object->Parent();
        if (parent == nullptr || parent->GetComponent<engine::Image>() == nullptr) {
            continue;
        }
        for (const auto& [object, rect] : boxes) {
            if (object == parent && !Inside(t.block, rect, t.slack)) {
                faults.push_back({PathOf(*t.object),
                                  "the text spills out of its parent: " + Describe(t.block) + " in " + Describe(rect)});
            }
        }
    }
    // The inner loop starts after the outer index, so each pair is tested once and gives at most
    // one fault, listed under the text that was visited first.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const ShownText& a = shown[i];
            const ShownText& b = shown[j];
            // Texts of different forms may lie over each other, as when a dialog covers a screen,
            // so those pairs are skipped, as are texts nested one inside the other.
            if (a.form != b.form || IsAncestor(*a.object, *b.object) || IsAncestor(*b.object, *a.object)) {
                continue;
            }
            if (Overlap(a.block, b.block, 2.0F)) {
                faults.push_back({PathOf(*a.object), "overlaps the text of " + PathOf(*b.object)});
            }
        }
    }
    return faults;
}
