// While a WorkWatch lives, its look runs each time a window of the test's thread has handled a
// message: also inside the program's own long work, where no step of the user's runs, so that a
// test sees what the program shows at a moment of that work, or presses a key then. The look is
// not run again from inside itself.
#pragma once

#include "platform/win/UserApi.h"
#include "platform/win/WinUser.h"

#include <functional>
#include <utility>

class WorkWatch {
public:
    // Watches may stand one inside another (a test's own inside the steps'): the outermost holds
    // the hook, and each look runs every watch that lives. They end in the reverse order.
    explicit WorkWatch(std::function<void()> look) : m_look(std::move(look)), m_outer(s_current)
    {
        s_current = this;
        if (m_outer == nullptr)
            m_hook = ::SetWindowsHookEx(WH_CALLWNDPROCRET, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~WorkWatch()
    {
        if (m_hook)
            ::UnhookWindowsHookEx(m_hook);
        s_current = m_outer;
    }
    WorkWatch(const WorkWatch&) = delete;
    WorkWatch& operator=(const WorkWatch&) = delete;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        for (WorkWatch* self = s_current; self != nullptr; self = self->m_outer)
            if (!self->m_bLooking) {
                self->m_bLooking = true;
                self->m_look();
                self->m_bLooking = false;
            }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    std::function<void()> m_look;
    WorkWatch* m_outer;
    HHOOK m_hook = nullptr;
    bool m_bLooking = false;
    static inline WorkWatch* s_current = nullptr;
};
