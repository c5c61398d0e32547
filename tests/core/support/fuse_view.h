#pragma once

// A FUSE view mounted over a folder, for the tests of a home on a file
// system that refuses renameat2's flags, as many homes on NFS or FUSE do:
// bindfs, a view of the folder itself; or sshfs (without use_ino, so that it
// numbers each name of a file apart) through an sshd of the test's own on a
// loopback port, serving the folder as it is beneath the mount. Only where
// the machine lets a test mount one: the superuser (as CI runs), /dev/fuse,
// and bindfs, or sshfs with sshd (Debian packages bindfs, sshfs,
// openssh-server, openssh-client). The view goes with everything it started:
// the mount, and the processes, which are the test's own children.

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/files/file_descriptor.h"
#include "core/support/daemon_process.h"
#include "core/support/ssh_server.h"
#include "util/result/result.h"

namespace quv::testing {

enum class FuseKind { bindfs, sshfs };

inline const char* fuse_kind_name(FuseKind kind)
{
    return kind == FuseKind::bindfs ? "bindfs" : "sshfs";
}

class FuseView {
public:
    // Mounts the view over `folder`, which must stay until the view goes;
    // the reason where the machine does not let the test mount it, or where
    // the view gives the flags after all.
    static Result<std::unique_ptr<FuseView>> mount(const std::filesystem::path& folder, FuseKind kind)
    {
        if (::geteuid() != 0)
            return fail("mounting a FUSE view needs the superuser");
        if (::access("/dev/fuse", R_OK | W_OK) != 0)
            return fail("this machine has no /dev/fuse (modprobe fuse)");
        std::unique_ptr<FuseView> view(new FuseView(folder));
        if (kind == FuseKind::bindfs) {
            if (!find_program("bindfs"))
                return fail("bindfs is not installed (Debian package bindfs)");
            QUV_TRY(view->serve({ "bindfs", "-f", folder.string(), folder.string() }, -1));
        } else {
            QUV_TRY(view->mount_sshfs());
        }
        if (!refuses_flags(folder))
            return fail(
                fmt::format("the {} view gives renameat2's flags; the test wants one that refuses them",
                    fuse_kind_name(kind)));
        return view;
    }

    FuseView(const FuseView&) = delete;
    FuseView& operator=(const FuseView&) = delete;
    ~FuseView()
    {
        if (m_mounted)
            unmount(m_folder);
        // Unmounted, the FUSE daemon ends; sshfs with it the connection and
        // the session on the other side.
        if (m_daemon)
            m_daemon->stop(std::chrono::seconds(10));
        if (m_ssh)
            m_ssh->stop(std::chrono::seconds(10));
        if (!m_served.empty()) {
            unmount(m_served);
            ::rmdir(m_served.c_str());
        }
        m_server.reset();
    }

private:
    explicit FuseView(std::filesystem::path folder)
        : m_folder(std::move(folder))
    {
    }

    static void unmount(const std::filesystem::path& folder)
    {
        if (::umount2(folder.c_str(), 0) != 0)
            ::umount2(folder.c_str(), MNT_DETACH);
    }

    // sshfs reads its SFTP from an ssh of the test's own (which reads no
    // configuration and keeps no host key of the machine's), so that every
    // process of the view is a child of the test's, which waits for it: an
    // ssh that sshfs started itself would be left to a parent that may never
    // wait for it. The folder is served as it is beneath the mount through a
    // second mount of it beside the server's keys.
    Status mount_sshfs()
    {
        if (!find_program("sshfs"))
            return fail("sshfs is not installed (Debian package sshfs)");
        if (!find_program("ssh"))
            return fail("ssh is not installed (Debian package openssh-client)");
        auto server = SshServer::start();
        if (!server)
            return fail(server.error());
        m_server = std::move(*server);
        auto served = m_server->folder() / "served";
        if (::mkdir(served.c_str(), 0700) != 0)
            return fail("no folder to serve the view from");
        if (::mount(m_folder.c_str(), served.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            ::rmdir(served.c_str());
            return fail("the folder could not be mounted a second time to serve it");
        }
        m_served = served;
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return fail("no socket pair for sshfs");
        core::FileDescriptor ours(ends[0]);
        core::FileDescriptor theirs(ends[1]);
        auto ssh = DaemonProcess::start(
            { "ssh", "-F", "none", "-x", "-a", "-o", "IdentitiesOnly=yes", "-o",
                "IdentityFile=" + m_server->user_key().string(), "-o", "StrictHostKeyChecking=no", "-o",
                "UserKnownHostsFile=/dev/null", "-o", "BatchMode=yes", "-o", "LogLevel=ERROR", "-p",
                std::to_string(m_server->port()), "-s", "root@127.0.0.1", "sftp" },
            ours.get(), ours.get());
        if (!ssh)
            return fail(ssh.error());
        m_ssh.emplace(std::move(*ssh));
        auto served_view
            = serve({ "sshfs", "-f", "-o", "passive", "127.0.0.1:" + served.string(), m_folder.string() },
                theirs.get());
        if (!served_view)
            return fail(fmt::format("{}: {}", served_view.error(), m_server->log()));
        return {};
    }

    // Runs the FUSE daemon in the foreground, a child of the test's that it
    // waits for (one that went to the background would be left to a parent
    // that may never wait for it), with `channel` as its standard input and
    // output, until its view stands over the folder.
    Status serve(const std::vector<std::string>& argv, int channel)
    {
        struct stat before { };
        ::stat(m_folder.c_str(), &before);
        auto daemon = DaemonProcess::start(argv, channel, channel);
        if (!daemon)
            return fail(daemon.error());
        m_daemon.emplace(std::move(*daemon));
        auto mounted = [&] {
            struct stat now { };
            return ::stat(m_folder.c_str(), &now) == 0 && now.st_dev != before.st_dev;
        };
        poll_until([&] { return mounted() || !m_daemon->running(); }, std::chrono::seconds(30));
        if (!mounted())
            return fail(fmt::format("{} could not mount a view here", argv[0]));
        m_mounted = true;
        return {};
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
    bool m_mounted { false };
    std::unique_ptr<SshServer> m_server;
    std::filesystem::path m_served;
    std::optional<DaemonProcess> m_ssh;
    std::optional<DaemonProcess> m_daemon;
};

} // namespace quv::testing
