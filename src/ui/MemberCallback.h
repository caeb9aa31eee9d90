#pragma once
// A member function bound to its target object: the form every toolkit call-back takes.
// It counts as set when the member function is non-null. The target is not owned; a call with
// a null target does nothing (and yields a value-initialised result) instead of calling through
// a null object.
#include <functional>
#include <type_traits>
#include <utility>

template <class Sig> class MemberCallback;

template <class R, class... A> class MemberCallback<R(A...)> {
public:
    MemberCallback() = default;
    // U may be a base of T: a handler inherited from a base class binds to the derived target.
    template <class T, class U>
    requires std::is_base_of_v<U, T> MemberCallback(T* target, R (U::*fn)(A...)) : m_target(target) {
        if (fn) {
            U* self = target;
            m_call = [self, fn](A... args) -> R { return (self->*fn)(std::forward<A>(args)...); };
        }
    }

    bool isSet() const { return static_cast<bool>(m_call); }
    explicit operator bool() const { return isSet(); }
    const void* getTarget() const { return m_target; }

    R operator()(A... args) const {
        if (!m_call || !m_target) return R();
        return m_call(std::forward<A>(args)...);
    }

private:
    const void* m_target = nullptr;
    std::function<R(A...)> m_call;
};

// A member function with no arguments and no result (popup buttons).
using PlainCallback = MemberCallback<void()>;
