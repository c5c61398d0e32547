/*
 * Joins the servers' CA files in list order, replacing any file already at the path; PEM allows
 * several certificates in a row.
 */
#include "fakes/http/ca_bundle.h"

#include <fstream>

namespace quv::fakes {

std::filesystem::path write_ca_bundle(
    const std::filesystem::path& path, std::initializer_list<const HttpsServer*> servers)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto* server : servers) {
        std::ifstream in(server->ca_file(), std::ios::binary);
        out << in.rdbuf();
    }
    return path;
}

} // namespace quv::fakes
