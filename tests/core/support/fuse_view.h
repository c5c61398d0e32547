#pragma once

// A FUSE view of a folder mounted over the folder itself (bindfs), for the
// tests of a home on a file system that refuses renameat2's flags, as many
// homes on NFS or FUSE do. Only where the machine lets a test mount one: the
// superuser (as CI runs), /dev/fuse and bindfs (Debian package bindfs).

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "util/result/result.h"

extern char** environ;

namespace quv::testing {

class FuseView {
public:
    // Mounts the view over `folder`, which must stay until the view goes;
    // the reason where the machine does not let the test mount it, or where
    // the view gives the flags after all.
    static Result<std::unique_ptr<FuseView>> mount(const std::filesystem::path& folder)
    {
        if (::geteuid() != 0)
            return fail("mounting a FUSE view needs the superuser");
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            return fail("this machine has no /dev/fuse (modprobe fuse)");
        const char* argv[] = { "bindfs", folder.c_str(), folder.c_str(), nullptr };
        pid_t child = 0;
        if (::posix_spawnp(&child, "bindfs", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
            return fail("bindfs is not installed (Debian package bindfs)");
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return fail("bindfs could not mount a view here");
        std::unique_ptr<FuseView> view(new FuseView(folder));
        if (!refuses_flags(folder))
            return fail("the bindfs view gives renameat2's flags; the test wants one that refuses them");
        return view;
    }

    FuseView(const FuseView&) = delete;
    FuseView& operator=(const FuseView&) = delete;
    ~FuseView()
    {
        if (::umount2(m_folder.c_str(), 0) != 0)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }

private:
    explicit FuseView(std::filesystem::path folder)
        : m_folder(std::move(folder))
    {
    }

    // Whether a rename that must not replace its target is refused there.
    static bool refuses_flags(const std::filesystem::path& folder)
    {
        auto from = folder / ".fuse-probe-from";
        auto to = folder / ".fuse-probe-to";
        int fd = ::open(from.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
        bool refused = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0
            && errno == EINVAL;
        ::unlink(from.c_str());
        ::unlink(to.c_str());
        return refused;
    }

    std::filesystem::path m_folder;
};

} // namespace quv::testing
