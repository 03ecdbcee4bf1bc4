// Event delegates: the callbacks a button, slider, toggle or tween runs when it fires.
// Handlers may add or remove handlers (their own included) while the list runs; a handler removed
// during a run is not called later in that run, one added is called from the next run.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class EventDelegateList {
public:
    using Id = std::uint64_t;

    Id Add(std::function<void()> fn) {
        Id id = next_++;
        entries_.push_back({id, std::move(fn)});
        return id;
    }
    // Replaces every handler with this one.
    Id Set(std::function<void()> fn) {
        Clear();
        return Add(std::move(fn));
    }
    void Remove(Id id) {
        for (auto& e : entries_)
            if (e.id == id) e.fn = nullptr;
        if (!running_) Prune();
    }
    void Clear() {
        for (auto& e : entries_) e.fn = nullptr;
        if (!running_) Prune();
    }
    bool empty() const {
        for (const auto& e : entries_)
            if (e.fn) return false;
        return true;
    }
    void Execute() {
        bool outer = !running_;
        running_ = true;
        std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
            if (!entries_[i].fn) continue;
            auto fn = entries_[i].fn;  // a copy: the handler may remove itself
            fn();
        }
        if (outer) {
            running_ = false;
            Prune();
        }
    }

private:
    struct Entry {
        Id id;
        std::function<void()> fn;
    };
    void Prune() {
        std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
    }
    std::vector<Entry> entries_;
    Id next_ = 1;
    bool running_ = false;
};

}  // namespace engine
