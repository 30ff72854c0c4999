#include "platform/services/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace velto {

FileLock::FileLock(const std::filesystem::path& file)
    : mFile(file)
{
    mFd = ::open(mFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (mFd < 0 && (errno == EACCES || errno == EROFS))
        mFd = ::open(mFile.c_str(), O_RDONLY | O_CLOEXEC); // a read-only folder: flock works on any descriptor
    if (mFd < 0)
        throw std::system_error(errno, std::generic_category(), "cannot open the lock file " + mFile.string());
}

FileLock::~FileLock()
{
    ::close(mFd);
}

void FileLock::Shared()
{
    while (::flock(mFd, LOCK_SH) != 0) {
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "cannot lock " + mFile.string());
    }
}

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
