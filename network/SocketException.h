#pragma once

#include <stdexcept>
#include <string>

// A misuse of a socket reported to the caller, with the platform's error code.
class SocketException : public std::logic_error {
public:
    // Connect on a connection that is not in state None.
    static constexpr int AlreadyConnected = 10056;

    explicit SocketException(int code) : std::logic_error(TextOf(code)), errorCode(code) {}

    int ErrorCode() const { return errorCode; }

private:
    static std::string TextOf(int code) {
        if (code == AlreadyConnected) {
            return "A connect request was made on an already connected socket.";
        }
        return "Socket error " + std::to_string(code);
    }

    int errorCode;
};
