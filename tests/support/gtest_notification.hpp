// SPDX-License-Identifier: MIT
// GoogleTest's Notification is built on std::mutex, which the -win32 thread
// model's library lacks. GoogleTest uses it only in its own thread tests, and
// ours start no threads: this one waits without a mutex.
#pragma once

#include <atomic>

namespace testing::internal {

class Notification {
public:
    void Notify() { notified_ = true; }
    void WaitForNotification() {
        while (!notified_) {
        }
    }

private:
    std::atomic<bool> notified_{false};
};

} // namespace testing::internal
