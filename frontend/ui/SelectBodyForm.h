#pragma once

// Start-up stand-in of the screen; the form framework fills it.
class SelectBodyForm {
public:
    static constexpr const char* FormName = "SelectBodyForm";
};
