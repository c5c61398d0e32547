#pragma once

// The application with its state folder and recovery record at hand, and the
// overview's members the recovery notice reads.

#include <cstdlib>
#include <filesystem>

#include "core/transactions/frame.h"
#include "shell/host_answers/stand_in_application.h"

namespace quv::testing {

class RecoveryStandIn : public StandInApplication {
protected:
    std::filesystem::path home() const { return std::getenv("HOME"); }
    std::filesystem::path state() const { return home() / ".local/share/com.quvskills.desktop"; }
    std::filesystem::path pending() const { return state() / core::transactions::pending_file_name; }

    dispatch::AnswerValue recovery_of_overview()
    {
        auto overview = value_of("overview");
        auto kept = dispatch::AnswerValue::object();
        for (const char* key : { "recoveryWarning", "recoverySetAside", "recoveryStartWith", "recoveryNotes" }) {
            if (overview.contains(key))
                kept[key] = overview[key];
        }
        return kept;
    }
};

} // namespace quv::testing
