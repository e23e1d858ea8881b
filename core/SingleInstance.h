#pragma once

#include "core/Exceptions.h"

#include <memory>
#include <string>
#include <utility>

// The one instance of a plain-object manager, made by its static Activate. A second activation
// throws with the manager's own text (its type name followed by a fixed suffix).
template <class T>
class SingleInstance {
public:
    static T* Instance() { return instance_.get(); }
    // Forgets the instance (tests and shutdown).
    static void Deactivate() { instance_.reset(); }

protected:
    static T& Install(std::unique_ptr<T> created, const char* typeName, const char* suffix) {
        if (instance_) {
            throw InvalidOperationException(std::string(typeName) + suffix);
        }
        instance_ = std::move(created);
        return *instance_;
    }
    // Makes `created` the instance, replacing one that is there (a manager without a guard).
    static T& Replace(std::unique_ptr<T> created) {
        instance_ = std::move(created);
        return *instance_;
    }

private:
    static inline std::unique_ptr<T> instance_;
};
