// The preference store driven by arbitrary bytes as a sequence of operations (set, delete,
// reopen) on a few keys, checked against a plain map of what it should hold. Keys and
// string values are bytes from the input, so quoting, NULs and invalid UTF-8 all reach
// SQLite as bound values.
//
//   build/fuzz/fuzz/ck_preference_store_fuzz -max_total_time=60 fuzz/corpus/preference_store
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/core/errors.hpp"
#include "engine/storage/preference_store.hpp"

namespace {

// Set once by LLVMFuzzerInitialize, before any input runs, and then shared by every store opened
// in the process.
std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

[[noreturn]] void Broken(const char* what, const std::string& key) {
    std::fprintf(stderr, "preference store fuzz: %s (key of %zu bytes)\n", what, key.size());
    std::abort();
}

// Cuts the input into operations, keys and values. Reading past the end gives zeros, so a
// truncated input still decodes: a lone last byte 0 becomes SetInt with an empty key and the value
// 0.
class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    bool Done() const { return p_ >= end_; }
    std::uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
    std::string Text() {
        // The length byte is taken modulo 24, so a text asks for 0 to 23 bytes: a length byte of
        // 30 asks for 6.
        std::size_t n = std::min<std::size_t>(Byte() % 24, static_cast<std::size_t>(end_ - p_));
        std::string s(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return s;
    }
    template <class T>
    T Value() {
        // Zeroed first because fewer than sizeof(T) bytes may be left; those not copied stay 0. T
        // must be trivially copyable.
        T v{};
        std::size_t n = std::min(sizeof v, static_cast<std::size_t>(end_ - p_));
        std::memcpy(&v, p_, n);
        p_ += n;
        return v;
    }

  private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

using Stored = std::variant<std::int32_t, float, std::string>;

// Walks the model only, so a key that should be gone goes unnoticed here; the HasKey operation
// compares absence too.
void Expect(const ck::PreferenceStore& store, const std::map<std::string, Stored>& model) {
    for (const auto& [key, value] : model) {
        if (!store.HasKey(key))
            Broken("a key written is missing", key);
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            if (store.GetInt(key) != *i)
                Broken("an int reads back differently", key);
        } else if (const auto* f = std::get_if<float>(&value)) {
            const float got = store.GetFloat(key);
            // Compared by bits, so 0.0 and -0.0 count as different, while two NaNs match whatever
            // their payload.
            if (std::memcmp(&got, f, sizeof got) != 0 && !(got != got && *f != *f))
                Broken("a float reads back differently", key);
        } else if (store.GetString(key) != std::get<std::string>(value)) {
            Broken("a string reads back differently", key);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ck_preference_fuzz_XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on `pattern` is the real folder name.
    if (!mkdtemp(pattern.data()))
        Broken("mkdtemp failed", pattern);
    Folder() = pattern;
    // Registered after Folder() has built its static, so this handler runs before that path is
    // destroyed. Broken aborts, which skips the handler and leaves the folder on disk.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(Folder(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ck::PreferenceStore;
    auto store = std::make_unique<PreferenceStore>(Folder(), PreferenceStore::Durability::Normal);
    // The folder outlives each input, so entries of the previous one must go before the empty
    // model can match.
    store->DeleteAll();
    std::map<std::string, Stored> model;
    Bytes in(data, size);
    for (int step = 0; step < 64 && !in.Done(); ++step) {
        const std::uint8_t op = in.Byte() % 6;
        const std::string key = in.Text();
        try {
            switch (op) {
                case 0: {
                    const auto v = in.Value<std::int32_t>();
                    // The store goes first: if it throws, the model line is skipped and keeps the
                    // old value.
                    store->SetInt(key, v);
                    model[key] = v;
                    break;
                }
                case 1: {
                    const auto v = in.Value<float>();
                    store->SetFloat(key, v);
                    model[key] = v;
                    break;
                }
                case 2: {
                    const std::string v = in.Text();
                    store->SetString(key, v);
                    model[key] = v;
                    break;
                }
                case 3:
                    store->DeleteKey(key);
                    model.erase(key);
                    break;
                case 4:
                    // Closed before the new store is built; assignment alone would open the second
                    // while the first still existed.
                    store.reset();
                    store = std::make_unique<PreferenceStore>(Folder(),
                                                              PreferenceStore::Durability::Normal);
                    break;
                default:
                    if (store->HasKey(key) != (model.count(key) != 0))
                        Broken("HasKey disagrees", key);
            }
        } catch (const ck::Error&) {
            // A refused key or value (documented errors) changes nothing.
        }
    }
    Expect(*store, model);
    // Closed first, so the second check sees what a newly opened store reads from the folder.
    store.reset();
    Expect(PreferenceStore(Folder(), PreferenceStore::Durability::Normal), model);
    return 0;
}
