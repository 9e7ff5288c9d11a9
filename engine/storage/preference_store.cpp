#include "engine/storage/preference_store.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>

#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"
#include "engine/storage/data_folder.hpp"

namespace ck {
namespace {

namespace fs = std::filesystem;

// How long a call waits for another connection's lock: first inside SQLite's busy handler,
// then by retrying the statement for cases where SQLite reports SQLITE_BUSY without waiting
// (e.g. while another process recovers the WAL).
constexpr int kBusyTimeoutMs = 5000;
constexpr std::chrono::milliseconds kBusyRetryFor{5000};
constexpr std::chrono::milliseconds kBusyRetryPause{2};

bool IsBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::int64_t FloatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<std::int64_t>(bits);
}

float FloatFromBits(std::int64_t stored) {
    auto bits = static_cast<std::uint32_t>(stored);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Explicit length: text may hold any bytes, including NUL. An empty view may have no data
// pointer, which SQLite would bind as NULL rather than as an empty text.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(),
                               SQLITE_STATIC, SQLITE_UTF8);
}

// Leaves a cached statement ready for its next use, whatever happened while it ran. The
// bindings may point at the caller's strings (SQLITE_STATIC), so they are cleared too.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* statement_;
};

}  // namespace

struct PreferenceStore::Impl {
    fs::path file;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    ~Impl() {
        for (sqlite3_stmt* statement : {select, upsert, remove, removeAll}) {
            sqlite3_finalize(statement);
        }
        sqlite3_close_v2(db);
    }

    [[noreturn]] void Fail(std::string_view doing, const char* message) const {
        throw IoError(
            fmt::format("Preference store '{}': {} while {}", file.string(), message, doing));
    }
    [[noreturn]] void Fail(std::string_view doing) const {
        Fail(doing, db ? sqlite3_errmsg(db) : "out of memory");
    }

    // Runs one statement to its first row or its end, retrying while another connection holds
    // the lock. Returns SQLITE_ROW or SQLITE_DONE; anything else throws.
    int Step(sqlite3_stmt* statement, std::string_view doing) const {
        auto giveUpAt = std::chrono::steady_clock::now() + kBusyRetryFor;
        for (;;) {
            int rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW || rc == SQLITE_DONE)
                return rc;
            std::string message = sqlite3_errmsg(db);
            sqlite3_reset(statement);
            if (!IsBusy(rc) || std::chrono::steady_clock::now() >= giveUpAt) {
                Fail(doing, message.c_str());
            }
            std::this_thread::sleep_for(kBusyRetryPause);
        }
    }

    // Runs an SQL text of our own (never input) and returns the first column of its first row.
    std::string Exec(const char* sql, std::string_view doing) const {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
            Fail(doing);
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(statement, sqlite3_finalize);
        std::string first;
        if (Step(statement, doing) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            if (text)
                first = reinterpret_cast<const char*>(text);
            while (Step(statement, doing) == SQLITE_ROW) {
            }
        }
        return first;
    }

    sqlite3_stmt* Prepare(const char* sql) const {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
            SQLITE_OK) {
            Fail("preparing a statement");
        }
        return statement;
    }

    void BindKey(sqlite3_stmt* statement, std::string_view key) const {
        if (BindText(statement, 1, key) != SQLITE_OK) {
            Fail("binding a key");
        }
    }

    void Write(std::string_view key, PreferenceType type, const auto& bindValue) {
        StatementUse use(upsert);
        BindKey(upsert, key);
        if (sqlite3_bind_int(upsert, 2, static_cast<int>(type)) != SQLITE_OK ||
            bindValue(upsert) != SQLITE_OK) {
            Fail("binding a value");
        }
        Step(upsert, "writing a value");
    }

    // Positions `select` on the key's row; false when the key is absent.
    bool Find(std::string_view key) const {
        BindKey(select, key);
        return Step(select, "reading a value") == SQLITE_ROW;
    }

    std::optional<PreferenceType> StoredType() const {
        int type = sqlite3_column_int(select, 0);
        if (type < static_cast<int>(PreferenceType::Int) ||
            type > static_cast<int>(PreferenceType::String)) {
            return std::nullopt;
        }
        return static_cast<PreferenceType>(type);
    }
};

PreferenceStore::PreferenceStore(const fs::path& folder, Durability durability)
    : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.file = folder / fs::path(std::string(kFileName));
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
        throw IoError(fmt::format("Preference store '{}': cannot create the folder: {}",
                                  s.file.string(), ec ? ec.message() : "not a directory"));
    }
    int rc =
        sqlite3_open_v2(s.file.c_str(), &s.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        s.Fail("opening");
    sqlite3_extended_result_codes(s.db, 1);
    sqlite3_busy_timeout(s.db, kBusyTimeoutMs);

    // WAL: a commit appends to the log and never rewrites live pages, so a kill at any moment
    // leaves the store consistent, and readers in other processes do not block writers.
    std::string mode = s.Exec("PRAGMA journal_mode=WAL", "enabling the write-ahead log");
    if (mode != "wal") {
        // Some file systems lack the shared memory WAL needs; the rollback journal with full
        // sync is just as safe, only slower.
        Log::Warning(
            fmt::format("Preference store '{}': write-ahead log unavailable, using journal mode {}",
                        s.file.string(), mode));
    }
    s.Exec(durability == Durability::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
           "setting the sync mode");
    s.Exec(
        "CREATE TABLE IF NOT EXISTS preferences ("
        " key TEXT PRIMARY KEY NOT NULL,"
        " type INTEGER NOT NULL CHECK (type BETWEEN 1 AND 3),"
        " value NOT NULL"  // no declared type: SQLite keeps every value exactly as bound
        ") WITHOUT ROWID",
        "creating the table");

    s.select = s.Prepare("SELECT type, value FROM preferences WHERE key = ?1");
    s.upsert = s.Prepare(
        "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
    s.remove = s.Prepare("DELETE FROM preferences WHERE key = ?1");
    s.removeAll = s.Prepare("DELETE FROM preferences");
}

PreferenceStore::~PreferenceStore() = default;
PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;

namespace {

struct DefaultStore {
    std::unique_ptr<PreferenceStore> store;
    std::uint64_t folderGeneration = 0;
};

DefaultStore& TheDefault() {
    static DefaultStore holder;
    return holder;
}

}  // namespace

PreferenceStore& PreferenceStore::Default() {
    DefaultStore& d = TheDefault();
    std::uint64_t generation = DataFolder::Generation();
    if (!d.store || d.folderGeneration != generation) {
        d.store.reset();
        d.store = std::make_unique<PreferenceStore>(DataFolder::Path());
        d.folderGeneration = generation;
    }
    return *d.store;
}

void PreferenceStore::CloseDefault() {
    TheDefault().store.reset();
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    impl_->Write(key, PreferenceType::Int,
                 [value](sqlite3_stmt* st) { return sqlite3_bind_int64(st, 3, value); });
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    // Stored as the 32-bit pattern: exact for every float, including -0 and NaN payloads
    // (SQLite would turn a NaN REAL into NULL).
    impl_->Write(key, PreferenceType::Float,
                 [value](sqlite3_stmt* st) { return sqlite3_bind_int64(st, 3, FloatBits(value)); });
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    impl_->Write(key, PreferenceType::String,
                 [value](sqlite3_stmt* st) { return BindText(st, 3, value); });
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    StatementUse use(impl_->select);
    if (!impl_->Find(key) || impl_->StoredType() != PreferenceType::Int)
        return defaultValue;
    std::int64_t value = sqlite3_column_int64(impl_->select, 1);
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return defaultValue;  // not something SetInt wrote
    }
    return static_cast<std::int32_t>(value);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    StatementUse use(impl_->select);
    if (!impl_->Find(key) || impl_->StoredType() != PreferenceType::Float)
        return defaultValue;
    return FloatFromBits(sqlite3_column_int64(impl_->select, 1));
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    StatementUse use(impl_->select);
    if (!impl_->Find(key) || impl_->StoredType() != PreferenceType::String) {
        return std::string(defaultValue);
    }
    const unsigned char* text = sqlite3_column_text(impl_->select, 1);
    int bytes = sqlite3_column_bytes(impl_->select, 1);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes))
                : std::string();
}

bool PreferenceStore::HasKey(std::string_view key) const {
    StatementUse use(impl_->select);
    return impl_->Find(key);
}

std::optional<PreferenceType> PreferenceStore::TypeOf(std::string_view key) const {
    StatementUse use(impl_->select);
    if (!impl_->Find(key))
        return std::nullopt;
    return impl_->StoredType();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    StatementUse use(impl_->remove);
    impl_->BindKey(impl_->remove, key);
    impl_->Step(impl_->remove, "deleting a key");
}

void PreferenceStore::DeleteAll() {
    StatementUse use(impl_->removeAll);
    impl_->Step(impl_->removeAll, "deleting all keys");
}

const fs::path& PreferenceStore::FilePath() const {
    return impl_->file;
}

}  // namespace ck
