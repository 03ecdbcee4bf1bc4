// Object and Ref: weak handles to engine objects.
//
// Every game object, transform and component derives from Object, which carries a liveness token.
// A Ref<T> remembers the object and its token: once the object is destroyed the Ref reads as null,
// so a stored Ref never dangles. Raw pointers returned by look-ups stay valid for the rest of the
// current frame (destruction is deferred to its end); store a Ref to keep one longer.
//
// Static singletons (`instance`, `Active...`) are Refs:
//     static inline engine::Ref<Manager> instance;   // set in Awake
//     void OnDestroy() override { instance.ResetIf(this); }
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // Shared with every Ref to this object; expires with the object.
    std::weak_ptr<const void> liveness() const { return token_; }

private:
    std::shared_ptr<const int> token_ = std::make_shared<const int>(0);
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) token_ = static_cast<const Object*>(object)->liveness();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : ptr_(other.get()), token_(other.token()) {
        if (!ptr_) token_.reset();
    }

    // Null once the object is destroyed.
    T* get() const { return ptr_ && !token_.expired() ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferencing a null or destroyed Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }

    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }
    // Clears the handle when it still points at `object` (a singleton leaving its slot).
    bool ResetIf(const T* object) {
        if (ptr_ != object) return false;
        reset();
        return true;
    }
    // dynamic_cast to another type; null when the object is not a U.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    const std::weak_ptr<const void>& token() const { return token_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> token_;
};

}  // namespace engine
