/*
 * Checks the stack of back key handlers, in which Escape runs the handler on top. Each entry
 * belongs to a component, and that owner is what Pop, Remove and IsTop take. The handlers append
 * their names to a shared list, so the tests read off both which handler ran and in what order.
 * Keys go through simulated input frames, while some tests call Invoke directly to leave the input
 * out.
 */
#include "UiFixture.h"

using engine::BackKey;
using engine::Input;
using engine::KeyCode;

namespace {

class Owner : public engine::Component {};

class BackKeyTest : public uitest::UiFixture {
protected:
    Owner* MakeOwner(const std::string& name) { return Scene().CreateObject(name)->AddComponent<Owner>(); }
    // Press and release take a frame each, so a second call counts as a new press and not as a key
    // still held.
    void Escape() {
        Frame([] { Input::PressKey(KeyCode::Escape); });
        Frame([] { Input::ReleaseKey(KeyCode::Escape); });
    }
    std::vector<std::string> ran;
};

TEST_F(BackKeyTest, OnlyTheTopHandlerRunsOnEscape) {
    Owner* login = MakeOwner("Login");
    Owner* dialog = MakeOwner("Dialog");
    BackKey::Push(*login, [this] { ran.emplace_back("login"); });
    BackKey::Push(*dialog, [this] { ran.emplace_back("dialog"); });
    EXPECT_TRUE(BackKey::IsTop(*dialog));
    Escape();
    EXPECT_EQ(ran, (std::vector<std::string>{"dialog"}));
    // Running a handler does not remove it: the dialog's entry is still there to pop after Escape.
    // The second Pop finds no entry of this owner and returns false, leaving login's entry alone.
    EXPECT_TRUE(BackKey::Pop(*dialog));
    EXPECT_FALSE(BackKey::Pop(*dialog));
    Escape();
    EXPECT_EQ(ran, (std::vector<std::string>{"dialog", "login"}));
}

TEST_F(BackKeyTest, HeldEscapeRunsOnce) {
    Owner* login = MakeOwner("Login");
    BackKey::Push(*login, [this] { ran.emplace_back("login"); });
    Frame([] { Input::PressKey(KeyCode::Escape); });
    // The key stays down over these frames; a handler tied to the held state instead of the press
    // would run again here.
    Frames(5);
    Frame([] { Input::ReleaseKey(KeyCode::Escape); });
    EXPECT_EQ(ran.size(), 1U);
}

TEST_F(BackKeyTest, EmptyStackDoesNothing) {
    EXPECT_FALSE(BackKey::Invoke());
    Escape();
    EXPECT_EQ(BackKey::Count(), 0U);
}

TEST_F(BackKeyTest, PopRemovesTheOwnersTopmostEntry) {
    Owner* form = MakeOwner("Form");
    Owner* other = MakeOwner("Other");
    BackKey::Push(*form, [this] { ran.emplace_back("first"); });
    BackKey::Push(*other, [this] { ran.emplace_back("other"); });
    BackKey::Push(*form, [this] { ran.emplace_back("second"); });
    // The stack is first, other, second. Pop takes second, the form's topmost entry, so Invoke
    // reaches other; once that is removed, the next Invoke reaches first.
    BackKey::Pop(*form);
    BackKey::Invoke();
    BackKey::Remove(*other);
    BackKey::Invoke();
    EXPECT_EQ(ran, (std::vector<std::string>{"other", "first"}));
}

TEST_F(BackKeyTest, DestroyedOwnerDropsOut) {
    Owner* login = MakeOwner("Login");
    Owner* dialog = MakeOwner("Dialog");
    BackKey::Push(*login, [this] { ran.emplace_back("login"); });
    BackKey::Push(*dialog, [this] { ran.emplace_back("dialog"); });
    // The dialog's entry is not popped by hand. Its owner's destruction has to drop it, which
    // takes the count from 2 to 1 and lets Escape reach login.
    Scene().Destroy(&dialog->GetSceneObject());
    Frame();
    Escape();
    EXPECT_EQ(ran, (std::vector<std::string>{"login"}));
    EXPECT_EQ(BackKey::Count(), 1U);
}

TEST_F(BackKeyTest, HandlerMayPopItselfAndThrowingIsLogged) {
    std::vector<std::string> logged;
    const int sink =
        engine::Log::AddSink([&logged](engine::LogLevel, std::string_view line) { logged.emplace_back(line); });
    Owner* login = MakeOwner("Login");
    Owner* dialog = MakeOwner("Dialog");
    BackKey::Push(*login, [this] { ran.emplace_back("login"); });
    // The entry is removed while its own handler is running, and the exception must end up in the
    // log instead of leaving the frame.
    BackKey::Push(*dialog, [dialog] {
        BackKey::Pop(*dialog);
        throw std::runtime_error("dialog failed");
    });
    Escape();
    EXPECT_TRUE(ran.empty()); // one handler per press
    // The sink writes to a local list by reference, so it is removed before ASSERT_EQ, which
    // returns from the test at once when it fails.
    engine::Log::RemoveSink(sink);
    ASSERT_EQ(logged.size(), 1U);
    EXPECT_NE(logged[0].find("Back key handler"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("dialog failed"), std::string::npos) << logged[0];
    Escape();
    EXPECT_EQ(ran, (std::vector<std::string>{"login"}));
}

} // namespace
