#pragma once

// Several fakes at once: each server has its own CA, and a client takes one
// bundle, so tests that talk to more than one fake trust all their CAs.

#include <filesystem>
#include <initializer_list>

#include "fakes/http/https_server.h"

namespace quv::fakes {

// Writes the CAs of the servers into one PEM file at `path` and answers it.
std::filesystem::path write_ca_bundle(
    const std::filesystem::path& path, std::initializer_list<const HttpsServer*> servers);

} // namespace quv::fakes
