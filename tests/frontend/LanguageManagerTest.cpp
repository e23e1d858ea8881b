/*
 * Checks how the language manager reads a translation table, picks the column for the player's
 * language and keeps labels and the flag button up to date. A table is text with one row per line
 * and cells parted by |, the key first, under a header that names the languages. The chosen
 * language is kept in the user record, so SetLanguage changes the record and the texts follow from
 * there. Only one manager exists at a time, so tests that go through several good tables
 * deactivate it before each activation.
 */
#include "MenuFixture.h"

#include "core/Exceptions.h"
#include "core/ResourcesManager.h"
#include "engine/render/SpriteRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/ui/ButtonLanguage.h"
#include "frontend/ui/LanguageManagerAgent.h"

namespace {

class LanguageManagerTest : public StoresFixture {
protected:
    // The table is passed as text, so a test needs no file for it.
    LanguageManager& Activate(const std::string& table) { return LanguageManager::Activate(table); }
};

TEST_F(LanguageManagerTest, TextsComeFromTheCurrentLanguagesColumn) {
    // The header spells the languages out, the bye row is one cell short and the count row has
    // numbered placeholders, so one table serves several cases.
    LanguageManager& language =
        Activate("Key|English|Russian\nhello|Hello|Привет\nbye|Bye\ncount|{0} of {1}|{0} из {1}\n");
    EXPECT_EQ(language.GetTranslation("hello"), "Hello"); // "English" names the En column
    SetLanguage(LanguageType::Ru);
    EXPECT_EQ(language.GetTranslation("hello"), "Привет");
    EXPECT_EQ(language.GetTranslation("bye"), ""); // the row has no Russian text
    EXPECT_EQ(language.GetTranslation("count", std::vector<std::string>{"3", "5"}), "3 из 5");
    // A key the table lacks gives an empty text, also when there is an argument to put in.
    EXPECT_EQ(language.GetTranslation("missing"), "");
    EXPECT_EQ(language.GetTranslation("missing", 3), "");
    SetLanguage(LanguageType::Zh); // no column: the default language's texts
    EXPECT_EQ(language.GetTranslation("hello"), "Hello");
    // Only the texts fall back to another column; the player's language is still reported as zh.
    EXPECT_EQ(language.GetCurrentLanguageName(), "zh");
}

TEST_F(LanguageManagerTest, ALanguageTheTableLacksReadsTheDefaultLanguageAndSaysSoOnce) {
    struct Case {
        int stored;
        const char* device;
        const char* text;
    };
    // The values are the stored language number, the device language and the expected text. 99 and
    // -7 are no languages at all, while Es is one that this table lacks. The fallback follows the
    // device: ru gives the Russian text, and de, which has no column either, gives the English
    // one.
    const std::vector<Case> cases{
        {99, "en", "Hello"},
        {99, "ru", "Привет"},
        {-7, "de", "Hello"},
        {static_cast<int>(LanguageType::Es), "ru", "Привет"},
    };
    for (const Case& c : cases) {
        LanguageManager::Deactivate();
        engine::Application::SetSystemLanguage(c.device);
        LanguageManager& language = Activate("Key|En|Ru\nhello|Hello|Привет\n");
        SetLanguage(static_cast<LanguageType>(c.stored));
        // Emptied after the setup, so only what the lookups write is counted. Three lookups, one
        // of them for a missing key, must leave exactly one line.
        logLines.clear();
        EXPECT_EQ(language.GetTranslation("hello"), c.text) << c.stored << " on " << c.device;
        EXPECT_EQ(language.GetTranslation("hello", 1), c.text);
        EXPECT_EQ(language.GetTranslation("missing"), "");
        ASSERT_EQ(logLines.size(), 1U) << c.stored;
        EXPECT_NE(logLines[0].find("no language " + std::to_string(c.stored)), std::string::npos) << logLines[0];
        EXPECT_EQ(static_cast<int>(UserDataStorage::Instance().Language()), c.stored) << "the record is left as it is";
    }
    // The setting belongs to the application and not to the manager rebuilt in each pass, so it is
    // put back by hand.
    engine::Application::SetSystemLanguage("en");
}

TEST_F(LanguageManagerTest, AMissingTableIsLoggedAsAnError) {
    // The real path is kept so that it can be put back once the missing folder has been tried.
    const std::filesystem::path assets = engine::Application::AssetsPath();
    engine::Application::SetAssetsPath(dir / "no-assets");
    EXPECT_EQ(ResourcesManager::GetLanguagesData(), "");
    EXPECT_TRUE(Logged("The \"languages\" table is missing at " + (dir / "no-assets" / "languages.txt").string()));
    engine::Application::SetAssetsPath(assets);
}

TEST_F(LanguageManagerTest, TextsDrawnBeforeTheManagerExistsComeFromTheTableAndThenFollowThePlayer) {
    const std::string table = "Key|En|Ru|Es\ntagline|bug battles|битвы жуков|batallas\n";
    engine::Application::SetSystemLanguage("ru");
    // This lookup needs no manager: it takes the table's text and chooses the column by the device
    // language.
    EXPECT_EQ(LanguageManager::GetDefaultTranslation(table, "tagline"), "битвы жуков");
    engine::Application::SetSystemLanguage("en");
    EXPECT_EQ(LanguageManager::GetDefaultTranslation(table, "tagline"), "bug battles");
    EXPECT_EQ(LanguageManager::GetDefaultTranslation(table, "missing"), "");
    // The device is on en here and the table has only Ru, so the answer is empty and not a text in
    // another language.
    EXPECT_EQ(LanguageManager::GetDefaultTranslation("Key|Ru\ntagline|битвы\n", "tagline"), "");

    // The splash's agent is enabled before the start-up builds the manager.
    engine::SceneObject* object = engine::Scene::Current().CreateObject("Subtitle");
    auto* label = object->AddComponent<engine::Text>();
    label->SetText(LanguageManager::GetDefaultTranslation(table, "tagline"));
    object->AddComponent<LanguageManagerAgent>()->wordId = "tagline";
    // A frame passes with no manager to ask, and the agent must leave the label's text as it is.
    Frame();
    EXPECT_EQ(label->GetText(), "bug battles");
    // Spanish is stored before the manager exists. Once it does, a frame is enough for the agent
    // to pick the text up; the later change to Ru shows without one.
    SetLanguage(LanguageType::Es);
    Activate(table);
    Frame();
    EXPECT_EQ(label->GetText(), "batallas");
    SetLanguage(LanguageType::Ru);
    EXPECT_EQ(label->GetText(), "битвы жуков");
}

TEST_F(LanguageManagerTest, QuotedCellsAndColumnsOfOtherCodes) {
    // Between two ~ signs a | is ordinary text, so ~a|b~ gives a|b. No | is needed after the
    // closing ~: "other" is already the next cell, under Xx.
    LanguageManager& language = Activate("Key|En|Xx\nbar|~a|b~other\n"); // a quoted cell ends at its closing ~
    EXPECT_EQ(language.GetTranslation("bar"), "a|b");
    EXPECT_EQ(language.Languages().at("Xx").at("bar"), "other"); // loaded, never shown
    // Only columns whose code is a known language are listed, so Xx is left out although its texts
    // were loaded.
    EXPECT_EQ(language.TableLanguages(), (std::vector<LanguageType>{LanguageType::En}));
}

TEST_F(LanguageManagerTest, FormatReplacesNumberedPlaceholdersOnly) {
    EXPECT_EQ(LanguageManager::Format("{0}%", {"50"}), "50%");
    // A placeholder is replaced only if its number has an argument. With a and b, {1} becomes b
    // and {0} becomes a, while {2}, {x} and the lone brace stay as written.
    EXPECT_EQ(LanguageManager::Format("{1} {0} {2} {x} {", {"a", "b"}), "b a {2} {x} {");
}

TEST_F(LanguageManagerTest, TheFirstStartChoosesRussianOnlyOnARussianDevice) {
    struct Case {
        const char* system;
        LanguageType expected;
    };
    for (const Case& c : {Case{"ru", LanguageType::Ru}, Case{"de", LanguageType::En}, Case{"en", LanguageType::En}}) {
        // Manager, record and folder all go, so the new record finds no stored language and each
        // pass is a first start.
        LanguageManager::Deactivate();
        UserDataStorage::Deactivate();
        std::filesystem::remove_all(dir);
        UserDataStorage::Activate();
        // Must come before the activation, because that is the step that writes the chosen
        // language into the record.
        engine::Application::SetSystemLanguage(c.system);
        Activate("Key|En|Ru\n");
        EXPECT_EQ(UserDataStorage::Instance().Language(), c.expected) << c.system;
        // Writes the record out now, so the choice can be checked on disk as well.
        UserDataStorage::Flush();
        EXPECT_TRUE(std::filesystem::exists(dir / UserDataStorage::FileName)) << c.system;
    }
    // A stored language is kept.
    LanguageManager::Deactivate();
    engine::Application::SetSystemLanguage("ru");
    // Es is neither the device's language nor in the table, yet the stored choice must win over
    // both.
    SetLanguage(LanguageType::Es);
    Activate("Key|En|Ru\n");
    EXPECT_EQ(UserDataStorage::Instance().Language(), LanguageType::Es);
}

TEST_F(LanguageManagerTest, TheLanguageButtonStepsOnlyThroughTheTablesLanguages) {
    struct Case {
        const char* header;
        LanguageType from;
        std::vector<LanguageType> steps;
    };
    // The steps do not follow the header: in Key|Es|Ru|En the column after Ru is En, but the first
    // step goes to Es. A start outside the table, such as Es with Key|En|Ru, moves on to En, and
    // the steps wrap round at the end.
    const std::vector<Case> cases{
        {"Key|En|Ru", LanguageType::En, {LanguageType::Ru, LanguageType::En}},
        {"Key|En|Ru", LanguageType::Es, {LanguageType::En, LanguageType::Ru}},
        {"Key|En|Zh", LanguageType::En, {LanguageType::Zh, LanguageType::En}},
        {"Key|Es|Ru|En", LanguageType::Ru, {LanguageType::Es, LanguageType::En}},
    };
    for (const Case& c : cases) {
        LanguageManager::Deactivate();
        LanguageManager& language = Activate(std::string(c.header) + "\n");
        SetLanguage(c.from);
        for (LanguageType expected : c.steps) {
            language.SetNextLanguage();
            EXPECT_EQ(UserDataStorage::Instance().Language(), expected) << c.header;
        }
    }
}

TEST_F(LanguageManagerTest, MalformedTablesFailTheActivation) {
    // The first two letters of a header cell name the language, which is why English and Engl
    // clash and a lone E is too short.
    const char* tables[] = {
        "Key|E|Ru\n",           // header cell shorter than two characters
        "Key|English|Engl\n",   // the same language twice
        "Key|En\nhello|a|b\n",  // more cells than the header
        "Key|En\nhi|a\nhi|b\n", // the same key twice in a column
    };
    for (const char* table : tables) {
        EXPECT_THROW(LanguageManager::Activate(table), ArgumentException) << table;
        // A failed activation must leave no manager behind, so the next table in the loop starts
        // afresh.
        EXPECT_EQ(LanguageManager::Instance(), nullptr);
    }
}

TEST_F(LanguageManagerTest, TheGamesTableHasEveryKeyTheCodeAndLayoutsUseInAllFourLanguages) {
    LanguageManager& language = LanguageManager::Activate();
    // The list is kept by hand, so a key newly used by the code or a layout is checked only once
    // it is added here.
    const char* keys[] = {"attention_msg_exit",
                          "attention_msg_save_settings",
                          "server_connection_error",
                          "you_are_miss_battle",
                          "enteryourname",
                          "nameistooshort",
                          "message_murder",
                          "message_selfdestroyed",
                          "game_terminator",
                          "body_Training",
                          "body_Armory",
                          "body_Toxic",
                          "body_Turbo",
                          "body_Stalker",
                          "body_Reaper",
                          "body_Terminator",
                          "btn_play",
                          "btn_ok",
                          "btn_yes",
                          "btn_no",
                          "btn_save",
                          "btn_cancel",
                          "btn_reset",
                          "update_msg_available",
                          "update_msg_required",
                          "logo_tagline"};
    // Checked before the texts, because a language without a column reads the default language's
    // texts and the loop below would not notice the gap.
    EXPECT_EQ(language.TableLanguages().size(), 4U);
    for (LanguageType lang : {LanguageType::En, LanguageType::Ru, LanguageType::Zh, LanguageType::Es}) {
        SetLanguage(lang);
        for (const char* key : keys) {
            EXPECT_FALSE(language.GetTranslation(key).empty()) << key << " in " << LanguageManager::LanguageName(lang);
        }
        // Each translation must put its argument into the text; looking for the digit alone leaves
        // the wording free.
        EXPECT_NE(language.GetTranslation("nameistooshort", 3).find('3'), std::string::npos);
    }
}

TEST_F(LanguageManagerTest, AgentsFollowEveryChangeOfTheUserRecord) {
    Activate("Key|En|Ru\ntitle|Title|Заголовок\nother|Other|Другое\n");
    engine::SceneObject* object = engine::Scene::Current().CreateObject("Label");
    auto* text = object->AddComponent<engine::Text>();
    auto* agent = object->AddComponent<LanguageManagerAgent>();
    agent->wordId = "title";
    // The key was set after the component was added, so the label has to be drawn by hand once.
    agent->Refresh();
    EXPECT_EQ(text->GetText(), "Title");
    // Draws another key but leaves wordId alone, so the next redraw goes back to "title".
    agent->SetText("other");
    EXPECT_EQ(text->GetText(), "Other");
    SetLanguage(LanguageType::Ru); // any change redraws with wordId
    EXPECT_EQ(text->GetText(), "Заголовок");
    agent->SetText("other");
    // A nickname has nothing to do with the language, yet the change to the record redraws the
    // label, and "other" gives way to "title" again.
    UserDataStorage::Change([](UserDataImp& data) { data.SetNickname("x"); });
    EXPECT_EQ(text->GetText(), "Заголовок");
    object->SetActive(false); // a disabled agent no longer listens
    SetLanguage(LanguageType::En);
    EXPECT_EQ(text->GetText(), "Заголовок");
    // Enabling the agent again redraws it, which brings in the language changed while it was not
    // listening.
    object->SetActive(true);
    EXPECT_EQ(text->GetText(), "Title");
}

TEST_F(LanguageManagerTest, TheLanguageButtonShowsTheCurrentFlag) {
    Activate("Key|En|Ru\n");
    engine::SpriteRegistry& sprites = engine::SpriteRegistry::Shared();
    const engine::Sprite* en = sprites.Find(engine::SpriteRegistry::IconCheck);
    const engine::Sprite* ru = sprites.Find(engine::SpriteRegistry::IconCross);
    engine::SceneObject* object = engine::Scene::Current().CreateObject("Language");
    auto* image = object->AddComponent<engine::Image>();
    // Inactive while the button is added and its fields are filled, so it first draws its state
    // with everything in place.
    object->SetActive(false);
    auto* button = object->AddComponent<ButtonLanguage>();
    button->image = image;
    // Names that hold no code leave the image as it is.
    button->flags = {ru, en};
    object->SetActive(true);
    EXPECT_EQ(image->GetSprite(), nullptr);
    const engine::Sprite* flagEn = sprites.Register("TestFlags/flag_en", engine::MakeRgbaSurface(4, 4));
    const engine::Sprite* flagRu = sprites.Register("TestFlags/flag_ru", engine::MakeRgbaSurface(4, 4));
    // The Russian flag is listed first while English is current, so the right one must be found by
    // the code in its name and not by its position.
    button->flags = {flagRu, flagEn};
    // Called by hand because the flags were exchanged on a button that was already active.
    button->FillState();
    EXPECT_EQ(image->GetSprite(), flagEn);
    // Steps to Ru, the table's other language, and the image follows without another FillState.
    button->SwitchLanguage();
    EXPECT_EQ(image->GetSprite(), flagRu);
}

} // namespace
