#pragma once

#include "core/Exceptions.h"
#include "core/IDataStorageProxy.h"
#include "core/ListenerList.h"
#include "core/RecordWriter.h"
#include "core/StorageFile.h"
#include "core/tools/Json.h"
#include "engine/Log.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The store of one record: loads it at activation (or makes a default one), hands out its
// read-only view, runs every change through Change and writes the file after each outermost
// change. T is the record class, IT its view. Main thread only; the file itself is written by
// the store's writer thread (the record is serialised on the main thread first).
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

    // Forgets the store once its last write is on disk (shutdown, tests).
    static void Deactivate() { Slot().reset(); }

    // Waits until every write handed to the writer so far is done.
    static void Flush() {
        if (Slot()) {
            Slot()->writer.Flush();
        }
    }

    void Subscribe(const void* owner, std::function<void()> listener) override { Changed.AddAndCall(owner, listener); }
    void Unsubscribe(const void* owner) override { Changed.Remove(owner); }
    void SaveImmediately() override {
        SaveData(*dataStorageImpl, GetStoragePath());
        writer.Flush();
    }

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
        // Left by a process killed during a save; the data folder is this process's alone.
        if (const int stale = StorageFile::RemoveStaleTemporaries(GetStoragePath()); stale > 0) {
            engine::Log::Info("Removed " + std::to_string(stale) + " temporary file(s) of " +
                              GetStoragePath().filename().string() + " left by an interrupted save");
        }
        std::unique_ptr<T> loaded;
        if (LoadData(GetStoragePath(), loaded)) {
            dataStorageImpl = CreateImpl(std::move(loaded));
        } else {
            dataStorageImpl = CreateImpl();
        }
        ApplyData(*dataStorageImpl);
    }

    // Stamps the record, tells the listeners (each guarded: a throwing one is logged) and writes
    // the file.
    void OnChanged() {
        ImplChanged(*dataStorageImpl);
        Changed.Notify();
        SaveData(*dataStorageImpl, GetStoragePath());
    }

    // Hands the record's text to the writer. A failed write is logged and leaves the previous
    // file in place; the record stays current.
    // Nothing is written over a stored file that could not be read.
    void SaveData(const T& record, const std::filesystem::path& path) {
        if (keepStoredFile) {
            if (!toldNotSaved) {
                toldNotSaved = true;
                engine::Log::Warning("Changes to " + path.filename().string() +
                                     " are not saved: the stored file could not be read and is kept as it is");
            }
            return;
        }
        std::string content;
        try {
            content = Json::Serialize(record, true) + "\n";
        } catch (const std::exception& e) {
            engine::Log::Error("Could not write " + path.filename().string() + ": " + e.what());
            return;
        }
        writer.Submit(path, std::move(content));
    }

    // False when there is no record to take. A file that cannot be read (no permission, not a
    // regular file, too large) is left as it is and never written over: the store runs on
    // defaults in memory. A file that was read but is not a record is moved aside, never deleted.
    bool LoadData(const std::filesystem::path& path, std::unique_ptr<T>& record) {
        const std::string name = path.filename().string();
        std::error_code ec;
        const bool exists = std::filesystem::exists(path, ec);
        std::string error;
        std::optional<std::string> line;
        if (ec) {
            error = ec.message();
        } else if (!exists) {
            return false;
        } else {
            line = StorageFile::ReadFirstLine(path, error);
        }
        if (!line) {
            keepStoredFile = true;
            engine::Log::Warning("Stored record " + name + " cannot be read (" + error +
                                 "); defaults are used in memory, the file is kept as it is and changes are not saved");
            return false;
        }
        try {
            record = ReadImpl(*line);
            return true;
        } catch (const std::exception& e) {
            error = e.what();
        }
        record.reset();
        std::string moveError;
        if (std::optional<std::filesystem::path> aside = StorageFile::MoveAside(path, moveError)) {
            engine::Log::Warning("Stored record " + name + " is not a valid record (" + error + "); moved to " +
                                 aside->filename().string() + ", defaults are used");
        } else {
            keepStoredFile = true;
            engine::Log::Warning("Stored record " + name + " is not a valid record (" + error +
                                 ") and could not be moved aside (" + moveError +
                                 "); defaults are used in memory, the file is kept as it is and changes are not saved");
        }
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
    // The stored file could not be read or moved aside: it is never written over.
    bool keepStoredFile = false;
    bool toldNotSaved = false;
    // Last member: destroyed first, so that a pending write ends before the rest goes.
    RecordWriter writer;
};
