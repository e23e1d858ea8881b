#pragma once

#include "core/tools/DateTimeOffset.h"

#include <functional>

// What a record sees of the store it belongs to.
class IDataStorageOwner {
public:
    virtual ~IDataStorageOwner() = default;
    // Removes the owner's listener if present, adds it once and calls it at once.
    virtual void Subscribe(const void* owner, std::function<void()> listener) = 0;
    virtual void Unsubscribe(const void* owner) = 0;
    // Writes the current record now (no listener call, ChangeDate unchanged).
    virtual void SaveImmediately() = 0;
};

// The stored bookkeeping of a record and the store operations reached through it.
class IDataStorageProxy {
public:
    virtual ~IDataStorageProxy() = default;
    virtual int Version() const = 0;
    virtual int SinceVersion() const = 0;
    virtual DateTimeOffset SinceDate() const = 0;
    virtual DateTimeOffset ChangeDate() const = 0;
    virtual void Subscribe(const void* owner, std::function<void()> listener) const = 0;
    virtual void Unsubscribe(const void* owner) const = 0;
    virtual void SaveImmediately() const = 0;
};

class IGameDataStorageProxy : public virtual IDataStorageProxy {};
class IUserDataStorageProxy : public virtual IDataStorageProxy {};

// Shared part of the record proxies: the stored bookkeeping and the forwarding to the owner.
template <class Interface>
class DataStorageProxy : public virtual Interface {
public:
    int Version() const override { return version; }
    int SinceVersion() const override { return sinceVersion; }
    DateTimeOffset SinceDate() const override { return sinceDate; }
    DateTimeOffset ChangeDate() const override { return changeDate; }
    void SetVersion(int value) { version = value; }
    void SetSinceVersion(int value) { sinceVersion = value; }
    void SetSinceDate(DateTimeOffset value) { sinceDate = value; }
    void SetChangeDate(DateTimeOffset value) { changeDate = value; }

    void Subscribe(const void* listenerOwner, std::function<void()> listener) const override {
        if (owner != nullptr) {
            owner->Subscribe(listenerOwner, std::move(listener));
        }
    }
    void Unsubscribe(const void* listenerOwner) const override {
        if (owner != nullptr) {
            owner->Unsubscribe(listenerOwner);
        }
    }
    void SaveImmediately() const override {
        if (owner != nullptr) {
            owner->SaveImmediately();
        }
    }
    IDataStorageOwner* Owner() const { return owner; }

    template <class Self, class Visitor>
    static void JsonMembers(Self& self, Visitor& v) {
        v("Version", self.version);
        v("SinceVersion", self.sinceVersion);
        v("SinceDate", self.sinceDate);
        v("ChangeDate", self.changeDate);
    }

protected:
    DataStorageProxy() = default;
    DataStorageProxy(const DataStorageProxy&) = default;
    DataStorageProxy& operator=(const DataStorageProxy&) = default;
    DataStorageProxy(DataStorageProxy&&) noexcept = default;
    DataStorageProxy& operator=(DataStorageProxy&&) noexcept = default;

    IDataStorageOwner* owner = nullptr;
    int version = 0;
    int sinceVersion = 0;
    DateTimeOffset sinceDate;
    DateTimeOffset changeDate;
};
