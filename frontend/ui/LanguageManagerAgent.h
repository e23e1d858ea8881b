#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

// Keeps a text element on its key's translation: redraws on every change of the user record.
class LanguageManagerAgent : public engine::Component {
public:
    // The element's text key, set in the layout.
    std::string wordId;

    // The text component on the same object.
    engine::Text* text();
    void Refresh();
    // Writes another key's text (formatted when values are given) without changing wordId; the
    // next refresh puts the wordId text back.
    void SetText(const std::string& key);
    void SetText(const std::string& key, const std::string& value);
    void SetText(const std::string& key, const std::vector<std::string>& values);

protected:
    void OnEnable() override;
    // An agent enabled before the manager exists (the splash) subscribes once it does.
    void Update() override;
    void OnDisable() override;

private:
    engine::Handle<engine::Text> text_;
    bool subscribed_ = false;
};
