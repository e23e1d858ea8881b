#pragma once

#include <string>
#include <vector>

// One tutorial of the login screen: its page of the overlay (named by Id), the tutorials that must
// be completed first and the names of the screen elements it highlights.
struct Tutorial {
    std::string Id;
    std::vector<std::string> RequiredTutorialsIds;
    std::vector<std::string> TutorialsElementsIds;
    // Completed by the overlay's skip frame instead of a press on a highlighted element.
    bool SkipByClick = false;
};
