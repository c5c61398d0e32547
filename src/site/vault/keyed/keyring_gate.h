#pragma once

// The one key store of the application, in front of the login keyring. It
// asks the keyring once per run whether it answers at all, by looking up a
// key that is never made. When it does not (no Secret Service on a minimal
// desktop or in a remote session), or does not answer within a few seconds
// (a hung daemon, or one that owns its bus name but never replies), the gate
// says so in one line on standard error and refuses every later request at
// once with that reason, without asking the keyring again; sealed files then
// cannot be written or opened, and their owners keep what they hold in
// memory for the run. A keyring that answers is passed through untouched: a
// locked item or a dismissed prompt later is that request's own failure and
// does not close the gate.
//
// The process's quit is no answer of the keyring. The keyring behind ends its
// calls on the quit; when that cuts the probe short, every wait for the
// answer ends with it, the gate stays undecided (`deciding` stays true,
// `unavailable` says nothing) and refuses requests with `quitting_text`, so
// that nothing acts as if there were no keyring on the way out.

#include "site/vault/keyed/key_store.h"
#include "util/http/quit.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace quv::site::vault::keyed {

// Looked up, never made: only whether the keyring answers matters.
inline constexpr std::string_view keyring_probe_purpose = "quvskills.keyring.probe";

// How long the first asking waits for the keyring. Opening the saved site
// session waits on the answer (the session is sealed), while a Secret Service
// that is there answers a lookup in a fraction of this.
inline constexpr std::chrono::milliseconds keyring_answer_limit { 4000 };

// Why a request is refused when the quit came before the keyring's answer.
inline constexpr std::string_view quitting_text = "the keyring was not asked: QUV skills is quitting";

// The keyring's answer to the probe, shared with the thread that asks.
struct ProbeAnswer;

class KeyringGate final : public KeyStore {
public:
    // `quit` is the process's quit by default; the keyring behind must end
    // its calls on the same quit, as the login keyring does.
    explicit KeyringGate(std::shared_ptr<KeyStore> keyring,
        std::chrono::milliseconds answer_limit = keyring_answer_limit,
        std::stop_token quit = util::http::quit_token());
    ~KeyringGate() override;
    KeyringGate(const KeyringGate&) = delete;
    KeyringGate& operator=(const KeyringGate&) = delete;

    // Starts asking the keyring now and returns at once: the limit counts
    // from here, so the asking overlaps the rest of the start-up. Without
    // it, the first request starts it.
    void ask_ahead();

    Result<std::optional<Key>> key(std::string_view purpose, Create create) override;
    std::optional<std::string> unavailable() override;
    // True from the first asking until the keyring has answered or its
    // limit has passed, and for good when the quit came first; asking it
    // starts the asking.
    bool deciding() override;

private:
    // What the run knows of the keyring.
    struct Decision {
        // The quit came before the keyring answered: nothing is known.
        bool quitting { false };
        // Why no keyring answers; none when one does.
        std::optional<std::string> missing;
    };

    void start_probe();
    Decision decision();

    std::shared_ptr<KeyStore> m_keyring;
    std::chrono::milliseconds m_answer_limit;
    std::stop_token m_quit;
    std::once_flag m_started;
    std::shared_ptr<ProbeAnswer> m_probe;
    std::chrono::steady_clock::time_point m_deadline;
    std::thread m_probe_thread;
};

} // namespace quv::site::vault::keyed
