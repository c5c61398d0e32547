/*
 * Maps the update record and its install attempts to JSON, and reads and writes the record's file.
 * The two directions treat failure differently: an unusable file reads as the default record,
 * while a failed write is answered to the caller.
 */
#include "app_update/record.h"

#include "app_update/state_file.h"
#include "core/files/write_atomic.h"
#include "util/json/record.h"

namespace quv::app_update {
namespace {

using util::json::Emit;
using util::json::field;
using util::json::Presence;

constexpr util::json::Record<Attempt, 4> attempt_record { "struct Attempt",
    {
        field<&Attempt::version>("version"),
        field<&Attempt::from>("from"),
        field<&Attempt::at>("at"),
        field<&Attempt::notes>("notes", Presence::defaulted),
    } };

// The keys are the file's format, so renaming one would lose that value from files already
// written. The switch is "auto" there, a reserved word in C++, hence the longer field name. Each
// field is defaulted.
constexpr util::json::Record<Record, 4> record_record { "struct Record",
    {
        field<&Record::auto_update>("auto", Presence::defaulted),
        field<&Record::last_checked>("lastChecked", Presence::defaulted),
        field<&Record::last_run_version>("lastRunVersion", Presence::defaulted),
        field<&Record::attempts>("attempts", Presence::defaulted),
    } };

} // namespace

const util::json::Table<Attempt> Attempt::json_table = attempt_record;

const util::json::Table<Record> Record::json_table = record_record;

Record read_record(const std::filesystem::path& path)
{
    // The fallback has automatic updates on and no attempts.
    return read_state_file<Record>(path).value_or(Record {});
}

quv::Status write_record(const std::filesystem::path& path, const Record& record)
{
    return core::write_atomic(path, util::json::write_text(record, util::json::Layout::pretty));
}

} // namespace quv::app_update
