#pragma once
// Handles to code listeners: `ListenerHandle` names one for an explicit removal;
// `Connection` removes it when the handle goes out of scope (or on Disconnect), and does
// nothing once the list it was added to is gone, so the owner of a lambda that captures
// `this` keeps a Connection member and cannot be called after it dies.
//
//   ck::Connection hit_ = events.onHit.Connect([this](int n) { hits_ += n; });
//
// Every callback list of the engine (events, the input system's observers, log sinks,
// particle stop callbacks) hands these out.
#include <cstdint>
#include <memory>
#include <utility>

namespace ck {

// Names a code listener for RemoveListener(handle).
struct ListenerHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(ListenerHandle a, ListenerHandle b) { return a.id == b.id; }
};

namespace detail {
// Shared between a callback list and its connections; the list clears `host` when it goes.
struct ListenerAnchor {
    void* host = nullptr;
    bool (*remove)(void* host, std::uint64_t id) = nullptr;
};
}  // namespace detail

class [[nodiscard]] Connection {
  public:
    Connection() = default;
    Connection(std::weak_ptr<detail::ListenerAnchor> anchor, ListenerHandle handle)
        : anchor_(std::move(anchor)), handle_(handle) {}
    ~Connection() { Disconnect(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept
        : anchor_(std::move(other.anchor_)), handle_(std::exchange(other.handle_, {})) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            anchor_ = std::move(other.anchor_);
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }

    // Removes the listener now; true when it was still there.
    bool Disconnect() {
        bool removed = false;
        if (handle_) {
            if (auto anchor = anchor_.lock(); anchor && anchor->host)
                removed = anchor->remove(anchor->host, handle_.id);
        }
        anchor_.reset();
        handle_ = {};
        return removed;
    }
    // True until Disconnect or Release, or until the list goes.
    bool Connected() const {
        auto anchor = anchor_.lock();
        return handle_ && anchor && anchor->host;
    }
    ListenerHandle Handle() const { return handle_; }
    // Leaves the listener in place for the life of the list.
    ListenerHandle Release() {
        anchor_.reset();
        return std::exchange(handle_, {});
    }

  private:
    std::weak_ptr<detail::ListenerAnchor> anchor_;
    ListenerHandle handle_;
};

}  // namespace ck
