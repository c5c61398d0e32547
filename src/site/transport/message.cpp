/*
 * Gives each request method its upper-case HTTP name, with GET for a value outside the
 * enumeration.
 */
#include "site/transport/message.h"

namespace quv::site::transport {

std::string_view method_name(Method method)
{
    switch (method) {
    case Method::Get:
        return "GET";
    case Method::Post:
        return "POST";
    case Method::Delete:
        return "DELETE";
    }
    return "GET";
}

} // namespace quv::site::transport
