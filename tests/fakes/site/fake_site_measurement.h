#pragma once

// The site's side of the usage reports on a `FakeSite`. api/olcum/kayit
// registers an install for the body "{}" (201 with a fresh install id and
// 64-hex secret);
// benchmarkresults takes report batches, api/olcum measurement events and
// api/olcum/sil the deletion request. The three signed paths check
// "x-quv-install" and "x-quv-imza" against the bytes received and answer 401
// {"error":"imza"} when they do not match; otherwise they answer 200 with the
// counts ({"accepted": n, "duplicate": 0}, or {"ok": true} for events and
// deletion). Each path can be told its next answers, and an answer can hold
// its status line back until `release()`. Install before `start()`.

#include "fakes/site/fake_site.h"

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quv::fakes {

struct ScriptedAnswer {
    int status { 200 };
    std::string body;
    std::optional<std::string> retry_after;
    // Waits for `release()` before answering.
    bool stall { false };
};

struct SignedRequest {
    std::string install;
    std::string body;
    // Whether the signature matched the body and a registered install.
    bool signature_ok { false };
};

class FakeSiteMeasurement {
public:
    explicit FakeSiteMeasurement(FakeSite& site);

    // Answers the next requests of `path` ("api/olcum/kayit",
    // "benchmarkresults", "api/olcum", "api/olcum/sil") in order before the
    // usual ones.
    void answer_next(const std::string& path, ScriptedAnswer answer);
    void answer_next(const std::string& path, int status, std::string body = "{}");
    // Lets every held answer go, now and from then on until `hold()`.
    void release();
    void hold();

    // Installs the site issued, and signed requests per path, in order.
    std::vector<std::string> registrations() const;
    std::vector<SignedRequest> received(const std::string& path) const;
    // Forgets the install, as the site does after a deletion.
    void drop_install(const std::string& install);

private:
    struct State {
        mutable std::mutex lock;
        std::map<std::string, std::deque<ScriptedAnswer>> scripts;
        std::map<std::string, std::string> secrets;
        std::vector<std::string> registrations;
        std::map<std::string, std::vector<SignedRequest>> received;
        bool released { false };
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace quv::fakes
