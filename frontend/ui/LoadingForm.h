#pragma once

// Start-up stand-in of the screen; the form framework fills it.
class LoadingForm {
public:
    static constexpr const char* FormName = "LoadingForm";
};
