#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace velto {

// An advisory lock between processes on one file (flock), created beside what it guards. Held
// shared by every user, exclusive by one that must have the guarded thing to itself. The lock is
// released when the object goes away, also when the process dies.
class FileLock {
public:
    // Opens (or creates) the lock file; throws std::system_error when it cannot.
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Waits up to wait for the lock held shared (turning an exclusive hold into a shared one at
    // once); false when another process still holds it exclusively.
    bool Shared(std::chrono::milliseconds wait);
    // The processes that hold the lock file now, as the system lists them ("process 1234 (velto
    // settings get score)", comma-separated), this one left out; "" when it cannot tell.
    std::string Holders() const;
    // Tries for up to wait to hold the lock exclusively. A shared hold is given up while trying, so
    // two holders that both want it cannot block each other; on false the lock is not held at all.
    bool TryExclusive(std::chrono::milliseconds wait);

private:
    std::filesystem::path mFile;
    int mFd = -1;
};

} // namespace velto
