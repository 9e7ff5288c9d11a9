#pragma once
// The persistent key/value store for player preferences: one int, float or string per key,
// kept in an SQLite database ("preferences.sqlite") in a folder.
//
// Every write is committed before the call returns; with the default Durability::Full it is on
// disk too, so a crash, kill or power loss loses at most the write in flight and never leaves
// a damaged store. Several processes may share one folder: they wait for each other's locks.
// Reading an absent key, or a key stored with another type, gives the type's default (0, 0.0f,
// empty) or the default passed in.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ck {

enum class PreferenceType : std::uint8_t { Int = 1, Float = 2, String = 3 };

class PreferenceStore {
  public:
    static constexpr std::string_view kFileName = "preferences.sqlite";

    enum class Durability : std::uint8_t {
        // Each write is flushed to disk before it returns (SQLite synchronous=FULL).
        Full,
        // Each write survives a crash or kill of the process, but the last writes before a
        // power loss may be lost (synchronous=NORMAL). The store is never damaged either way.
        Normal,
    };

    // Opens or creates the store in `folder`, creating the folder if needed. Throws
    // ck::IoError (with SQLite's message) if it cannot be opened or is not a valid store.
    explicit PreferenceStore(const std::filesystem::path& folder,
                             Durability durability = Durability::Full);
    ~PreferenceStore();
    PreferenceStore(PreferenceStore&&) noexcept;
    PreferenceStore& operator=(PreferenceStore&&) noexcept;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The process-wide store in DataFolder::Path(), opened on first use. It is reopened in the
    // new place when the data folder's override or game name changes.
    static PreferenceStore& Default();
    // Closes the default store; the next Default() opens it again.
    static void CloseDefault();

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    bool HasKey(std::string_view key) const;
    // The type the key was last written with; nullopt when absent.
    std::optional<PreferenceType> TypeOf(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes are already durable when they return; kept for callers that expect a flush.
    void Save() {}

    const std::filesystem::path& FilePath() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ck
