// Downloads over loopback HTTPS, as an install makes them: every download
// builds a client of its own, trusting the system's authorities and the
// fake's CA, and fetches one skill file. Beside it, the same download on a
// client that already served one, and a plain run of 21 downloads (a skill
// of 21 files) each on a fresh client.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "fakes/http/https_server.h"
#include "util/http/client.h"

namespace {

using namespace std::chrono_literals;

struct Loopback {
    Loopback()
        : folder(make_folder())
        , server(folder)
    {
        server.serve("/skill/file.md", 200, std::string(4096, 'x'), "text/markdown");
        server.start();
    }
    ~Loopback() { std::filesystem::remove_all(folder); }

    static std::filesystem::path make_folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quv-bench-XXXXXX").string();
        return mkdtemp(pattern.data());
    }

    quv::util::http::Client client() const
    {
        return *quv::util::http::Client::create({ .user_agent = "quv-bench/1.0",
            .connect_timeout = 5s,
            .total_timeout = 30s,
            .body_cap = 1 << 20,
            .ca_file = server.ca_file() });
    }

    std::filesystem::path folder;
    quv::fakes::HttpsServer server;
};

Loopback& loopback()
{
    static Loopback shared;
    return shared;
}

void download(benchmark::State& state, const quv::util::http::Client& client)
{
    auto answer = client.send({ .url = loopback().server.base_url() + "/skill/file.md" });
    if (!answer || answer->status != 200)
        state.SkipWithError("the download failed");
}

void fresh_client_per_download(benchmark::State& state)
{
    for (auto _ : state)
        download(state, loopback().client());
}

void one_client_for_every_download(benchmark::State& state)
{
    auto client = loopback().client();
    for (auto _ : state)
        download(state, client);
}

void skill_of_21_files(benchmark::State& state)
{
    for (auto _ : state)
        for (int file = 0; file < 21; ++file)
            download(state, loopback().client());
}

} // namespace

BENCHMARK(fresh_client_per_download)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(one_client_for_every_download)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(skill_of_21_files)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
