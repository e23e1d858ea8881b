#pragma once

#include <stdexcept>
#include <string>

// Misuse of an object in its current state (a second activation, a missing prerequisite).
class InvalidOperationException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A look-up of a key that a table does not hold, where the caller requires it.
class KeyNotFoundException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// An argument, or data handed in as one, that the operation cannot use.
class ArgumentException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};
