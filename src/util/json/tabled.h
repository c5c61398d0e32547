#pragma once

// The mark of a record type: a static member `json_table` naming its field
// table (record.h). One `read_value` and one `write_value` template serve
// every such type; read.h and write.h declare them before the container
// overloads that call them, and record.h, which every record type's header
// includes, defines them.

namespace quv::util::json {

template<typename T>
concept Tabled = requires { T::json_table; };

} // namespace quv::util::json
