#include "engine/storage/file_io.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <system_error>

#include "engine/core/errors.hpp"

namespace ck {
namespace {

namespace fs = std::filesystem;

// Temporary names carry this prefix of the target's name; keeps them within NAME_MAX.
constexpr std::size_t kMaxTempStem = 180;

std::string Reason(int error) {
    return std::system_category().message(error);
}

[[noreturn]] void FailRead(const fs::path& path, const std::string& reason) {
    throw IoError(fmt::format("Cannot read file '{}': {}", path.string(), reason));
}

[[noreturn]] void FailWrite(const fs::path& path, int error, std::string_view step) {
    throw IoError(
        fmt::format("Cannot write file '{}': {} ({})", path.string(), Reason(error), step));
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now and reports the error close() gives, which may be a delayed write error.
    int Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

std::optional<std::string> Read(const fs::path& path, std::size_t maxBytes, bool absentIsEmpty) {
    // O_NONBLOCK keeps open() from hanging on a FIFO; it means nothing for regular files.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() < 0) {
        int error = errno;
        if (absentIsEmpty && error == ENOENT)
            return std::nullopt;
        FailRead(path, Reason(error));
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        FailRead(path, Reason(errno));
    if (S_ISDIR(info.st_mode))
        FailRead(path, "it is a directory");
    if (!S_ISREG(info.st_mode))
        FailRead(path, "it is not a regular file");
    auto tooLarge = [&]() {
        FailRead(path, fmt::format("it is larger than the limit of {} bytes", maxBytes));
    };
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        tooLarge();

    std::string text;
    text.resize(static_cast<std::size_t>(info.st_size));
    std::size_t used = 0;
    for (;;) {
        // The file may change size while we read: always leave room to see one byte past the
        // limit so a grown file is still refused.
        if (used == text.size()) {
            if (text.size() > maxBytes)
                tooLarge();
            std::size_t cap = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
            text.resize(std::min(std::max<std::size_t>(text.size() * 2, used + 4096), cap));
        }
        ssize_t n = ::read(file.Get(), text.data() + used, text.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            FailRead(path, Reason(errno));
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    if (used > maxBytes)
        tooLarge();
    text.resize(used);
    return text;
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ParsePid(std::string_view digits, pid_t& pid) {
    if (digits.empty())
        return false;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return ec == std::errc() && end == digits.data() + digits.size() && pid > 0;
}

// Removes ".<stem>.<pid>.<n>.tmp" files whose writer process no longer exists: they are what a
// crash during WriteTextFileAtomic leaves behind. Best effort; failures are ignored.
void RemoveStaleTempFiles(const fs::path& folder, const std::string& stem) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const std::string prefix = "." + stem + ".";
    const std::string suffix = ".tmp";
    const pid_t self = ::getpid();
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name.size() <= prefix.size() + suffix.size() ||
            name.substr(0, prefix.size()) != prefix ||
            name.substr(name.size() - suffix.size()) != suffix) {
            continue;
        }
        std::string_view middle =
            name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        // Exactly "<pid>.<n>": a longer middle belongs to another target ("save.json.5").
        std::size_t dot = middle.find('.');
        pid_t pid = 0;
        if (dot == std::string_view::npos || !ParsePid(middle.substr(0, dot), pid) ||
            !AllDigits(middle.substr(dot + 1))) {
            continue;
        }
        // Our own are never stale while we run; a live (or zombie) writer may still rename its.
        if (pid == self || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

ReadObserver& TheReadObserver() {
    static ReadObserver observer;
    return observer;
}

}  // namespace

void SetReadObserver(ReadObserver observer) {
    TheReadObserver() = std::move(observer);
}

std::string ReadTextFile(const fs::path& path, std::size_t maxBytes) {
    std::string text = *Read(path, maxBytes, false);
    if (TheReadObserver())
        TheReadObserver()(path);
    return text;
}

std::optional<std::string> TryReadTextFile(const fs::path& path, std::size_t maxBytes) {
    std::optional<std::string> text = Read(path, maxBytes, true);
    if (text && TheReadObserver())
        TheReadObserver()(path);
    return text;
}

void WriteTextFileAtomic(const fs::path& path, std::string_view text) {
    // Past the file-size limit write() should fail with EFBIG rather than the process die
    // of SIGXFSZ: the old file stays and the caller hears of it.
    static const bool sizeSignalIgnored = [] {
        ::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)sizeSignalIgnored;
    if (!path.has_filename())
        FailWrite(path, EINVAL, "no file name");
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string stem = path.filename().string().substr(0, kMaxTempStem);

    static unsigned counter = 0;
    fs::path tempPath;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        tempPath = folder / fmt::format(".{}.{}.{}.tmp", stem, ::getpid(), counter++);
        // 0666 so the new file gets the usual umask-derived mode, not mkstemp's 0600.
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 1000)) {
            FailWrite(path, errno, "creating a temporary file");
        }
    }
    FileDescriptor temp(fd);

    // Until the rename succeeds, any failure removes the temporary file.
    struct RemoveOnFailure {
        const fs::path& file;
        bool armed = true;
        ~RemoveOnFailure() {
            if (armed)
                ::unlink(file.c_str());
        }
    } cleanup{tempPath};

    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        if (::fchmod(temp.Get(), existing.st_mode & 07777) != 0) {
            FailWrite(path, errno, "copying the permissions");
        }
    }

    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(temp.Get(), data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            FailWrite(path, errno, "writing the temporary file");
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(temp.Get()) != 0)
        FailWrite(path, errno, "flushing the temporary file");
    if (int error = temp.Close(); error != 0)
        FailWrite(path, error, "closing the temporary file");
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        FailWrite(path, errno, "replacing the file");
    }
    cleanup.armed = false;

    // Make the rename itself durable. Some file systems cannot flush a directory (EINVAL);
    // there the rename is as durable as that file system allows.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) {
        FailWrite(path, errno, "opening the folder to flush it; the new content is in place");
    }
    if (::fsync(dir.Get()) != 0 && errno != EINVAL) {
        FailWrite(path, errno, "flushing the folder; the new content is in place");
    }

    RemoveStaleTempFiles(folder, stem);
}

}  // namespace ck
