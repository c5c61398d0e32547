#pragma once

// A keyring that owns its bus name but does not answer: every request waits
// until the test lets it go, and then gets the answer of the store behind
// it (an in-memory one unless given). A request held when `cut` is asked
// (or made after) fails at once with `cut_text`, as the login keyring's
// calls do on the process's quit.

#include "fakes/site/memory_key_store.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>

namespace quv::fakes {

class HeldKeyStore final : public site::vault::keyed::KeyStore {
public:
    static constexpr std::string_view cut_text = "Secret Service: Operation was cancelled";

    explicit HeldKeyStore(
        std::shared_ptr<KeyStore> behind = std::make_shared<MemoryKeyStore>(), std::stop_token cut = {});

    Result<std::optional<site::vault::keyed::Key>> key(
        std::string_view purpose, site::vault::keyed::Create create) override;

    int asked();
    // Whether a request came within a generous bound.
    bool wait_until_asked();
    // Lets every request, present and later, answer, and waits until the
    // present ones have.
    void release_and_wait();

private:
    std::shared_ptr<KeyStore> m_behind;
    std::stop_token m_cut;
    std::mutex m_lock;
    std::condition_variable_any m_changed;
    bool m_released = false;
    int m_asked = 0;
    int m_answered = 0;
};

} // namespace quv::fakes
