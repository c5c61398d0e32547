#pragma once

// A minisign key pair made for one test (no password), signing archives the
// way the release does, in the prehashed form or the legacy one.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "util/crypto/base64.h"

namespace quv::testing {

class TestSigner {
public:
    TestSigner()
    {
        auto command = "minisign -G -W -p '" + pub().string() + "' -s '" + key().string() + "' > /dev/null";
        if (std::system(command.c_str()) != 0)
            ADD_FAILURE() << "minisign could not make a key pair";
    }

    // Base64 of the public key file.
    std::string public_key() const { return util::crypto::base64_encode(read(pub())); }

    // Base64 of the signature file of `bytes` stored under `file_name`.
    std::string sign(std::string_view bytes, const std::string& file_name, bool legacy = false) const
    {
        auto file = m_folder.path() / file_name;
        std::ofstream(file, std::ios::binary) << bytes;
        auto command = "minisign -S " + std::string(legacy ? "-l " : "") + "-s '" + key().string() + "' -m '"
            + file.string() + "' -x '" + file.string() + ".minisig' < /dev/null > /dev/null";
        if (std::system(command.c_str()) != 0)
            ADD_FAILURE() << "minisign could not sign";
        return util::crypto::base64_encode(read(file.string() + ".minisig"));
    }

private:
    std::filesystem::path pub() const { return m_folder.path() / "key.pub"; }
    std::filesystem::path key() const { return m_folder.path() / "key.sec"; }

    static std::string read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    TempFolder m_folder;
};

} // namespace quv::testing
