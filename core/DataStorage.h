#pragma once

#include "core/Exceptions.h"
#include "core/IDataStorageProxy.h"
#include "core/ListenerList.h"
#include "core/StorageFile.h"
#include "core/tools/Json.h"
#include "engine/Log.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The store of one record: loads it at activation (or makes a default one), hands out its
// read-only view, runs every change through Change and writes the file after each outermost
// change. T is the record class, IT its view. Main thread only.
template <class T, class IT>
class DataStorage : public IDataStorageOwner {
public:
    using Factory = std::function<std::unique_ptr<DataStorage>()>;

    ~DataStorage() override = default;
    DataStorage(const DataStorage&) = delete;
    DataStorage& operator=(const DataStorage&) = delete;

    // Creates the store with the factory and loads its record; a second activation throws.
    static void Activate(const Factory& factory) {
        if (Slot()) {
            throw InvalidOperationException(std::string("DataStorage ") + T::TypeName + " already activated");
        }
        std::unique_ptr<DataStorage> store = factory();
        store->Initialize();
        Slot() = std::move(store);
    }
    static bool IsActive() { return Slot() != nullptr; }

    // The current record as its read-only view. Records replaced by UpdateData or Reset stay
    // readable (unchanged) for the store's life.
    static const IT& Instance() { return *Store().dataStorageImpl; }

    // Runs the edit on the current record; the outermost change stamps the record, notifies the
    // listeners and writes the file, also when the edit threw (the exception then goes on).
    static void Change(const std::function<void(T&)>& edit) {
        DataStorage& store = Store();
        RunChange(store, [&] { edit(*store.dataStorageImpl); });
    }
    static void Change(const std::function<void()>& edit) { RunChange(Store(), edit); }

    // Reads a record from the text (Base64 or plain JSON) and makes it current in one change.
    // A text that is not a whole record throws before anything changes.
    static void UpdateData(const std::string& rawData) {
        DataStorage& store = Store();
        std::unique_ptr<T> fresh = store.ReadImpl(rawData);
        RunChange(store, [&] {
            store.Replace(store.CreateImpl(std::move(fresh)));
            store.ApplyData(*store.dataStorageImpl);
        });
    }

    // Makes a default record current in one change.
    static void Reset() {
        DataStorage& store = Store();
        RunChange(store, [&] {
            store.Replace(store.CreateImpl());
            store.ApplyData(*store.dataStorageImpl);
        });
    }

    // Forgets the store (shutdown, tests).
    static void Deactivate() { Slot().reset(); }

    void Subscribe(const void* owner, std::function<void()> listener) override {
        Changed.AddAndCall(owner, listener);
    }
    void Unsubscribe(const void* owner) override { Changed.Remove(owner); }
    void SaveImmediately() override { SaveData(*dataStorageImpl, GetStoragePath()); }

protected:
    DataStorage() = default;

    virtual std::filesystem::path GetStoragePath() const = 0;
    virtual std::unique_ptr<T> CreateImpl() = 0;
    virtual std::unique_ptr<T> CreateImpl(std::unique_ptr<T> data) = 0;
    virtual void ImplChanged(T& value) = 0;
    virtual void ApplyData(T& data) = 0;
    virtual void IncreaseVersion(T& data) = 0;
    virtual bool NeedToMigrate(const T& data) const = 0;

    // The current record itself, for store operations that change it outside Change.
    static T& CurrentRecord() { return *Store().dataStorageImpl; }

    // Reads a whole record from a text; throws when the text is not one.
    virtual std::unique_ptr<T> ReadImpl(const std::string& text) {
        auto record = std::make_unique<T>();
        Json::DeserializeInto(text, *record);
        return record;
    }

private:
    static std::unique_ptr<DataStorage>& Slot() {
        static std::unique_ptr<DataStorage> instance;
        return instance;
    }

    static DataStorage& Store() {
        if (!Slot()) {
            throw InvalidOperationException(std::string("DataStorage ") + T::TypeName + " is not activated");
        }
        return *Slot();
    }

    template <class Edit>
    static void RunChange(DataStorage& store, const Edit& edit) {
        ++store.deepCounter;
        std::exception_ptr held;
        try {
            edit();
        } catch (...) {
            held = std::current_exception();
        }
        --store.deepCounter;
        if (store.deepCounter == 0) {
            try {
                store.OnChanged();
            } catch (...) {
                if (!held) {
                    held = std::current_exception();
                }
            }
        }
        if (held) {
            std::rethrow_exception(held);
        }
    }

    void Initialize() {
        std::unique_ptr<T> loaded;
        if (LoadData(GetStoragePath(), loaded)) {
            dataStorageImpl = CreateImpl(std::move(loaded));
        } else {
            dataStorageImpl = CreateImpl();
        }
        ApplyData(*dataStorageImpl);
    }

    // Stamps the record, tells the listeners and writes the file; the file is written even when
    // a listener throws.
    void OnChanged() {
        ImplChanged(*dataStorageImpl);
        std::exception_ptr listenerError;
        try {
            Changed.Notify();
        } catch (...) {
            listenerError = std::current_exception();
        }
        SaveData(*dataStorageImpl, GetStoragePath());
        if (listenerError) {
            std::rethrow_exception(listenerError);
        }
    }

    // A failed write is logged and leaves the previous file in place; the record stays current.
    void SaveData(const T& record, const std::filesystem::path& path) {
        std::string error;
        try {
            if (StorageFile::WriteAtomically(path, Json::Serialize(record, true) + "\n", error)) {
                return;
            }
        } catch (const std::exception& e) {
            error = e.what();
        }
        engine::Log::Error("Could not write " + path.filename().string() + ": " + error);
    }

    // False when there is no file. A file that cannot be read, decoded or parsed is moved aside
    // and logged, so that the store starts from a default record.
    bool LoadData(const std::filesystem::path& path, std::unique_ptr<T>& record) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            return false;
        }
        std::string error;
        try {
            std::optional<std::string> line = StorageFile::ReadFirstLine(path, error);
            if (line) {
                record = ReadImpl(*line);
                return true;
            }
        } catch (const std::exception& e) {
            error = e.what();
        }
        record.reset();
        const std::filesystem::path aside = StorageFile::MoveAside(path);
        engine::Log::Warning("Stored record " + path.filename().string() + " could not be read (" + error +
                             "); moved to " + aside.filename().string() + ", defaults are used");
        return false;
    }

    void Replace(std::unique_ptr<T> record) {
        if (dataStorageImpl) {
            retired.push_back(std::move(dataStorageImpl));
        }
        dataStorageImpl = std::move(record);
    }

    std::unique_ptr<T> dataStorageImpl;
    // Records that were current once: readers that kept them keep reading valid objects.
    std::vector<std::unique_ptr<T>> retired;
    ListenerList Changed;
    int deepCounter = 0;
};
