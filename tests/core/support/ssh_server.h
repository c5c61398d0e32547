#pragma once

// An sshd of the test's own on a free loopback port, with a host key and a
// user key made for it in a folder of its own, which lets the superuser in
// with that key alone and serves SFTP in process. Nothing of the machine's
// own sshd (its service, its keys, its configuration) is used or touched;
// only the folder that sshd requires for its privilege separation is made
// where it is missing, as the system's service makes it when it starts.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "core/files/file_descriptor.h"
#include "core/support/daemon_process.h"
#include "core/support/files.h"

namespace quv::testing {

class SshServer {
public:
    // The reason where the machine cannot run one: no superuser, no sshd or
    // ssh-keygen (Debian packages openssh-server and openssh-client), or an
    // sshd that does not start or listen.
    static Result<std::unique_ptr<SshServer>> start()
    {
        if (::geteuid() != 0)
            return fail("an sshd of the test's own needs the superuser");
        auto sshd = find_program("sshd");
        if (!sshd)
            return fail("sshd is not installed (Debian package openssh-server)");
        if (!find_program("ssh-keygen"))
            return fail("ssh-keygen is not installed (Debian package openssh-client)");
        std::string pattern = (std::filesystem::temp_directory_path() / "quv-sshd-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return fail("no folder for the sshd's keys");
        std::unique_ptr<SshServer> server(new SshServer(pattern));
        for (const char* key : { "host_key", "user_key" }) {
            auto made = DaemonProcess::start(
                { "ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", (server->m_folder / key).string() });
            if (!made || !made->succeeded())
                return fail("ssh-keygen could not make a key");
        }
        write_file(server->config_path(), server->config());
        ::mkdir("/run/sshd", 0755);
        server->m_port = free_port();
        core::FileDescriptor log(
            ::open(server->log_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        auto daemon = DaemonProcess::start(
            { *sshd, "-D", "-e", "-f", server->config_path().string(), "-p", std::to_string(server->m_port) },
            -1, -1, log.get());
        if (!daemon)
            return fail(daemon.error());
        server->m_daemon.emplace(std::move(*daemon));
        bool listening = poll_until(
            [&] { return !server->m_daemon->running() || server->accepts(); }, std::chrono::seconds(20));
        if (!listening || !server->m_daemon->running())
            return fail(fmt::format("sshd did not listen: {}", read_file(server->log_path())));
        return server;
    }

    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;
    // Lets the sessions end first, so that sshd waits for each of them
    // rather than leave them to a parent that never does.
    ~SshServer()
    {
        if (m_daemon) {
            poll_until([&] { return !has_sessions(); }, std::chrono::seconds(10));
            m_daemon.reset();
        }
        for (const char* name :
            { "host_key", "host_key.pub", "user_key", "user_key.pub", "sshd_config", "sshd.log" })
            ::unlink((m_folder / name).c_str());
        ::rmdir(m_folder.c_str());
    }

    int port() const { return m_port; }
    std::filesystem::path user_key() const { return m_folder / "user_key"; }
    // A folder beside the keys for the test's own use, removed with them
    // while it is empty.
    const std::filesystem::path& folder() const { return m_folder; }
    std::string log() const { return read_file(log_path()); }

private:
    explicit SshServer(std::filesystem::path folder)
        : m_folder(std::move(folder))
    {
    }

    // A loopback port nobody listens on now.
    static int free_port()
    {
        int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), size);
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
        ::close(probe);
        return ntohs(address.sin_port);
    }

    bool accepts() const
    {
        int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(m_port));
        bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(probe);
        return connected;
    }

    // Whether sshd still has a child: a session, or the check of a probe.
    bool has_sessions() const
    {
        auto pid = m_daemon->pid();
        auto children = read_file(fmt::format("/proc/{}/task/{}/children", pid, pid));
        return children.find_first_not_of(" \n") != std::string::npos;
    }

    std::filesystem::path config_path() const { return m_folder / "sshd_config"; }
    std::filesystem::path log_path() const { return m_folder / "sshd.log"; }

    std::string config() const
    {
        return fmt::format("ListenAddress 127.0.0.1\n"
                           "HostKey {0}/host_key\n"
                           "PidFile none\n"
                           "AuthorizedKeysFile {0}/user_key.pub\n"
                           "PermitRootLogin prohibit-password\n"
                           "PasswordAuthentication no\n"
                           "KbdInteractiveAuthentication no\n"
                           "UsePAM no\n"
                           "StrictModes no\n"
                           "Subsystem sftp internal-sftp\n",
            m_folder.string());
    }

    std::filesystem::path m_folder;
    int m_port { 0 };
    std::optional<DaemonProcess> m_daemon;
};

} // namespace quv::testing
