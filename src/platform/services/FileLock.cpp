/*
 * Takes a flock on a lock file through a descriptor kept open for the object's life. Shared and
 * TryExclusive ask without blocking and try again every 5 ms until a deadline, as flock has no
 * time-out of its own. Holders matches the same file against the system's lock list to name the
 * other processes.
 */
#include "platform/services/FileLock.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace velto {

FileLock::FileLock(const std::filesystem::path& file)
    : mFile(file)
{
    // O_CLOEXEC keeps a program started from this process from inheriting the descriptor, which
    // would hold the lock on after this object has closed its own.
    mFd = ::open(mFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (mFd < 0 && (errno == EACCES || errno == EROFS)) {
        // A read-only folder: flock works on any descriptor, so an existing lock file will do. If
        // there is none, the reason is the folder's, not the missing file's.
        const int why = errno;
        mFd = ::open(mFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (mFd < 0 && errno == ENOENT)
            errno = why;
    }
    if (mFd < 0)
        throw std::system_error(errno, std::generic_category(), "cannot open the lock file " + mFile.string());
}

FileLock::~FileLock()
{
    ::close(mFd);
}

bool FileLock::Shared(std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // The attempt comes before the look at the deadline, so a wait of 0 still tries once.
        if (::flock(mFd, LOCK_SH | LOCK_NB) == 0)
            return true;
        // Another holder (EWOULDBLOCK) or a signal (EINTR) is worth another try; waiting would not
        // cure other errors.
        if (errno != EWOULDBLOCK && errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "cannot lock " + mFile.string());
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string FileLock::Holders() const
{
    // /proc/locks: "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF" (device in hex, inode in
    // decimal); a line with "->" is a process waiting, not holding.
    struct stat st {};
    if (::fstat(mFd, &st) != 0)
        return "";
    char device[64];
    // Written as /proc/locks writes it, to compare as text: device 8:1 with inode 5678 gives
    // "08:01:5678".
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev), static_cast<unsigned long long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line, holders;
    while (std::getline(locks, line)) {
        std::istringstream words(line);
        std::string number, kind, mode, access, file;
        long pid = 0;
        words >> number >> kind;
        if (kind == "->")
            continue;
        words >> mode >> access >> pid >> file;
        if (file != device || pid == ::getpid())
            continue;
        std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
        std::string command((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        // Each argument in cmdline ends with a zero byte: those at the end are dropped, those
        // between become spaces. If the file cannot be read, the command stays empty and only the
        // process number is listed.
        while (!command.empty() && command.back() == '\0')
            command.pop_back();
        for (char& c : command)
            if (c == '\0')
                c = ' ';
        holders += (holders.empty() ? "" : ", ") + std::string("process ") + std::to_string(pid) + (command.empty() ? "" : " (" + command + ")");
    }
    return holders;
}

// Unlike Shared, this returns false on an unexpected flock error instead of throwing. The earlier
// hold is gone by then, so a caller that wants to go on sharing must call Shared again.
bool FileLock::TryExclusive(std::chrono::milliseconds wait)
{
    ::flock(mFd, LOCK_UN);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(mFd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace velto
