#pragma once

// Start-up stand-in of the screen; the form framework fills it.
class LoginForm {
public:
    static constexpr const char* FormName = "LoginForm";
};
