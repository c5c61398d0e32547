/*
 * Performs one blocking HTTP request per call, on a libcurl handle taken from a transport that
 * starts on first use. Both send methods go through perform, which builds the header list, sets
 * the options and runs curl_easy_perform. Meanwhile libcurl hands header lines, body pieces and
 * progress ticks to a Transfer, which builds the response, feeds the sink if there is one, and
 * ends the transfer early on a stop request, a limit or a sink's refusal. The Transfer records the
 * reason, since libcurl reports only a general code, and transfer_failure combines the two into
 * the caller's failure.
 */
#include "util/http/client.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>

#include "util/http/curl_handle.h"
#include "util/http/extra_ca.h"
#include "util/http/shared_transport.h"
#include "util/text/whole_number.h"
#include "util/sync/once_value.h"

namespace quv::util::http {

// What copies of a Client share through their pointer. create fills the three public fields before
// the client exists; after that only transport() changes anything here, and the const send methods
// may call it because the pointer's target is not const.
struct Client::State {
    ClientSettings settings;
    std::shared_ptr<const ExtraCa> extra_ca;
    std::string no_proxy;

    // libcurl starts with the first transfer of any client: starting it
    // loads the TLS library's configuration and ciphers, which a process
    // that makes its clients at start-up and never sends (a short command
    // run) has no use for.
    const Result<std::shared_ptr<SharedTransport>>& transport()
    {
        // libcurl needs its global start before the first handle is made, so start_curl comes
        // first. A failure in either step reaches perform as an error, which it reports as
        // Offline.
        return m_transport.get_or_init([this]() -> Result<std::shared_ptr<SharedTransport>> {
            if (auto started = start_curl(); !started)
                return fail(std::move(started).error());
            return SharedTransport::trusting(extra_ca);
        });
    }

private:
    util::sync::OnceValue<Result<std::shared_ptr<SharedTransport>>> m_transport;
};

namespace {

using Clock = std::chrono::steady_clock;

// Loopback peers are never reached through a proxy; hosts the user exempts
// stay exempt, since setting this option overrides libcurl's own reading of
// the variable.
std::string no_proxy_list()
{
    std::string list = "localhost,127.0.0.1,::1";
    // Only the first variable that is set and not empty is used, the lower-case one before the
    // other. With no_proxy empty and NO_PROXY set to "intranet", the list ends in "::1,intranet".
    for (const char* name : { "no_proxy", "NO_PROXY" }) {
        if (const char* value = std::getenv(name); value && *value) {
            list += ',';
            list += value;
            break;
        }
    }
    return list;
}

std::string_view trim_blanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // The line end goes too, so the blank line that closes a header block becomes empty text,
    // which is how header_line recognises it.
    while (!text.empty()
        && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

std::string ascii_lower(std::string_view text)
{
    // Only A to Z change, whatever the locale. finish_block looks headers up by lower-case names,
    // the form they are stored in.
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// The state of one transfer, shared with libcurl's callbacks.
class Transfer {
public:
    Transfer(const ClientSettings& settings, BodySink* sink)
        : m_settings(settings)
        , m_sink(sink)
        , m_last_arrival(Clock::now())
        , m_speed_window_start(m_last_arrival)
    {
    }

    // libcurl takes plain C function pointers, so the three static callbacks get their Transfer
    // back from the user pointer set in perform. The object must therefore stay at its address
    // until curl_easy_perform returns.
    static size_t on_header(char* data, size_t size, size_t count, void* self)
    {
        return static_cast<Transfer*>(self)->header_line(std::string_view(data, size * count));
    }

    static size_t on_body(char* data, size_t size, size_t count, void* self)
    {
        return static_cast<Transfer*>(self)->body_piece(std::string_view(data, size * count));
    }

    // Of the four counters only the bytes sent are used; received bytes are already counted in
    // m_moved by the other two callbacks.
    static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent)
    {
        return static_cast<Transfer*>(self)->check_progress(static_cast<std::uint64_t>(sent));
    }

    Response& response() { return m_response; }
    bool head_done() const { return m_head_done; }
    bool idle_expired() const { return m_idle_expired; }
    bool stalled() const { return m_stalled; }
    bool cancelled() const { return m_cancelled; }
    const std::optional<std::string>& sink_error() const { return m_sink_error; }

private:
    // Handles one header line per call and answers its full size to go on; a smaller number makes
    // libcurl end the transfer with a write error.
    size_t header_line(std::string_view line)
    {
        m_last_arrival = Clock::now();
        m_moved += line.size();
        // Trailers of a chunked body come through here too; they are not
        // part of the head.
        if (m_head_done)
            return line.size();
        std::string_view text = trim_blanks(line);
        if (line.starts_with("HTTP/")) {
            // A status line starts a fresh block and drops what was collected before. In "HTTP/1.1
            // 200 OK" the first space is at 8, so the three characters from 9 on give 200.
            m_pending = Head {};
            auto space = text.find(' ');
            if (space != std::string_view::npos) {
                std::string_view code = text.substr(space + 1, 3);
                std::from_chars(code.data(), code.data() + code.size(), m_pending.status);
            }
            return line.size();
        }
        if (text.empty())
            return finish_block() ? line.size() : 0;
        // A line that begins with a blank continues the previous header, so its text is joined to
        // that value with one space.
        if ((line.front() == ' ' || line.front() == '\t') && !m_pending.headers.empty()) {
            m_pending.headers.back().value += ' ';
            m_pending.headers.back().value += text;
            return line.size();
        }
        auto colon = text.find(':');
        // A line without a colon is skipped and does not fail the transfer.
        if (colon == std::string_view::npos)
            return line.size();
        m_pending.headers.push_back({ ascii_lower(trim_blanks(text.substr(0, colon))),
            std::string(trim_blanks(text.substr(colon + 1))) });
        return line.size();
    }

    // The blank line after a header block. An interim 1xx answer is dropped
    // and the next block awaited; any other block is the answer's head.
    bool finish_block()
    {
        if (m_pending.status >= 100 && m_pending.status < 200) {
            m_pending = Head {};
            return true;
        }
        // In HTTP a transfer encoding overrides Content-Length, so the length is recorded only
        // when there is no such encoding.
        if (!m_pending.header("transfer-encoding"))
            if (auto length = m_pending.header("content-length"))
                m_pending.content_length = util::text::read_whole_number<std::uint64_t>(*length);
        static_cast<Head&>(m_response) = std::move(m_pending);
        m_head_done = true;
        // The sink sees the head before any body piece. On a refusal header_line answers 0,
        // libcurl stops, and transfer_failure reports the error kept here.
        if (m_sink) {
            if (auto accepted = m_sink->accept_head(m_response); !accepted) {
                m_sink_error = std::move(accepted).error();
                return false;
            }
        }
        return true;
    }

    size_t body_piece(std::string_view piece)
    {
        m_last_arrival = Clock::now();
        m_moved += piece.size();
        std::string_view kept = piece;
        if (m_settings.body_cap) {
            // m_received never passes the cap, so the subtraction cannot wrap. With a cap of 10
            // and 8 bytes received, a piece of 5 finds room for 2: those two are kept and the
            // response is marked truncated. A body that ends at exactly 10 never exceeds the room
            // and stays whole.
            std::uint64_t room = *m_settings.body_cap - m_received;
            if (kept.size() > room) {
                kept = kept.substr(0, room);
                m_response.truncated = true;
            }
        }
        m_received += kept.size();
        if (m_sink) {
            if (!kept.empty()) {
                if (auto accepted = m_sink->accept(kept); !accepted) {
                    m_sink_error = std::move(accepted).error();
                    return 0;
                }
            }
        } else {
            m_response.body.append(kept);
        }
        // Returning less than was given makes libcurl stop reading.
        return m_response.truncated ? 0 : piece.size();
    }

    // Called by libcurl often while bytes move and about once a second
    // while nothing does; a non-zero answer ends the transfer.
    int check_progress(std::uint64_t sent)
    {
        // Checked before the limits, so a requested stop is reported as Cancelled even if a limit
        // has run out too.
        if (m_settings.stop.stop_requested()) {
            m_cancelled = true;
            return 1;
        }
        auto now = Clock::now();
        // Only arriving header or body bytes renew m_last_arrival, so time spent sending the
        // request counts as silence here.
        if (m_settings.idle_timeout && now - m_last_arrival > *m_settings.idle_timeout) {
            m_idle_expired = true;
            return 1;
        }
        if (m_settings.low_speed && now - m_speed_window_start >= m_settings.low_speed->period) {
            // Each window of one period on its own must move enough bytes,
            // both ways counted, so that a request body being sent is no
            // stall either.
            std::uint64_t moved = m_moved + sent;
            auto period_ms = static_cast<std::uint64_t>(m_settings.low_speed->period.count());
            // The left side is scaled by 1000 because the period is in milliseconds, which avoids
            // a division. At 1024 bytes a second over 30000 ms the right side is 30720000, so
            // 30719 bytes moved in the window fail and 30720 pass.
            if ((moved - m_moved_at_window_start) * 1000 < m_settings.low_speed->bytes_per_second * period_ms) {
                m_stalled = true;
                return 1;
            }
            // The next window starts from the current count, so a fast window cannot make up for a
            // slow one after it.
            m_speed_window_start = now;
            m_moved_at_window_start = moved;
        }
        return 0;
    }

    // Refers to the settings in the client's state, which outlive the transfer because perform
    // blocks until it is over.
    const ClientSettings& m_settings;
    BodySink* m_sink;
    Clock::time_point m_last_arrival;
    Clock::time_point m_speed_window_start;
    // Bytes received, head included.
    std::uint64_t m_moved { 0 };
    std::uint64_t m_moved_at_window_start { 0 };
    // The header block being collected; it moves into m_response when a block that is not 1xx
    // ends.
    Head m_pending;
    bool m_head_done { false };
    bool m_idle_expired { false };
    bool m_stalled { false };
    bool m_cancelled { false };
    // Body bytes kept after the cap is applied, unlike m_moved, which counts whole pieces and the
    // head.
    std::uint64_t m_received { 0 };
    std::optional<std::string> m_sink_error;
    Response m_response;
};

std::string header_line(const Header& header)
{
    // libcurl sends "Name;" as a header with an empty value; "Name:" would
    // remove the header instead.
    if (header.value.empty())
        return header.name + ";";
    return header.name + ": " + header.value;
}

Result<CurlSlist> header_list(const Request& request)
{
    CurlSlist list;
    std::vector<std::string> lines;
    for (const auto& header : request.headers)
        lines.push_back(header_line(header));
    // Without this libcurl labels every body as a submitted form.
    bool sends_body = request.method == Method::Post || !request.body.empty();
    // This entry bypasses header_line, whose "Content-Type;" form would send an empty header; the
    // bare colon makes libcurl send none.
    if (sends_body && !find_header(request.headers, "content-type"))
        lines.push_back("Content-Type:");
    for (const auto& line : lines) {
        curl_slist* grown = curl_slist_append(list.get(), line.c_str());
        if (!grown)
            return fail("out of memory while building request headers");
        // curl_slist_append answers the head of the whole list, which after the first entry is the
        // pointer already held. Without the release, reset would free the very list it is given.
        // When the append fails, the holder still owns the old list and frees it.
        static_cast<void>(list.release());
        list.reset(grown);
    }
    return list;
}

template<typename T> void set(CURL* handle, CURLoption option, T value)
{
    // Every option used here exists in the libcurl this is built against;
    // a refusal would only mean out of memory, which the transfer reports.
    static_cast<void>(curl_easy_setopt(handle, option, value));
}

long as_curl_ms(std::chrono::milliseconds duration)
{
    // 0 means "no limit" to libcurl, so the shortest real limit is 1 ms.
    return std::max<long>(1, static_cast<long>(duration.count()));
}

Failure cancelled_failure(const std::string& url)
{
    return { FailureKind::Cancelled, fmt::format("error sending request for url ({}): the transfer was stopped", url) };
}

Failure transfer_failure(CURLcode code, const Transfer& transfer, const char* detail,
    const ClientSettings& settings, const std::string& url)
{
    // A sink's refusal arrives as a write error, the same code that a cut at the cap gives, so the
    // recorded error is looked at before any code.
    if (transfer.sink_error())
        return { FailureKind::Stopped, *transfer.sink_error() };
    if (code == CURLE_ABORTED_BY_CALLBACK && transfer.cancelled())
        return cancelled_failure(url);
    // The limits read here and for a stall are known to be set, since check_progress raises each
    // flag only when its limit exists.
    if (code == CURLE_ABORTED_BY_CALLBACK && transfer.idle_expired()) {
        return { FailureKind::Timeout,
            fmt::format("error sending request for url ({}): no data received for {} ms", url,
                settings.idle_timeout->count()) };
    }
    if (code == CURLE_ABORTED_BY_CALLBACK && transfer.stalled()) {
        return { FailureKind::Stalled,
            fmt::format("error sending request for url ({}): fewer than {} bytes a second for {} ms", url,
                settings.low_speed->bytes_per_second, settings.low_speed->period.count()) };
    }
    // When libcurl leaves the detail buffer empty, the general text of the code takes its place.
    // The connect and total limits both arrive as CURLE_OPERATION_TIMEDOUT; every other code that
    // gets this far counts as Offline.
    std::string text = *detail ? detail : curl_easy_strerror(code);
    FailureKind kind = code == CURLE_OPERATION_TIMEDOUT ? FailureKind::Timeout : FailureKind::Offline;
    return { kind, fmt::format("error sending request for url ({}): {}", url, text) };
}

} // namespace

Result<Client> Client::create(ClientSettings settings)
{
    auto state = std::make_shared<State>();
    // Has to come before settings is moved from. A failed load ends create here, so no client
    // exists without the CA file it was asked to use.
    if (settings.ca_file)
        state->extra_ca = QUV_TRY(ExtraCa::load(*settings.ca_file));
    state->settings = std::move(settings);
    // Read once per client, so later changes to the environment do not reach it.
    state->no_proxy = no_proxy_list();
    return Client(std::move(state));
}

HttpResult<Response> Client::send(const Request& request) const
{
    return perform(request, nullptr);
}

HttpResult<Response> Client::send(const Request& request, BodySink& sink) const
{
    return perform(request, &sink);
}

HttpResult<Response> Client::perform(const Request& request, BodySink* sink) const
{
    const ClientSettings& settings = m_state->settings;
    // Comes before the transport is asked for, so a stopped client neither starts libcurl nor
    // takes a handle.
    if (settings.stop.stop_requested())
        return tl::unexpected(cancelled_failure(request.url));
    const auto& started = m_state->transport();
    if (!started)
        return tl::unexpected(Failure { FailureKind::Offline, started.error() });
    SharedTransport& transport = **started;
    // A return before give_back destroys the handle through its holder, so only a finished
    // transfer or one cut at the cap hands its handle back for the transport.
    CurlEasy handle = transport.take();
    if (!handle)
        return tl::unexpected(Failure { FailureKind::Offline, "could not start an HTTP transfer" });

    // libcurl keeps pointers to this list, the error buffer, the Transfer and the request body
    // without copying them, so all of them must live until curl_easy_perform returns.
    auto headers = header_list(request);
    if (!headers)
        return tl::unexpected(Failure { FailureKind::Offline, headers.error() });

    Transfer transfer(settings, sink);
    char detail[CURL_ERROR_SIZE] = {};
    CURL* h = handle.get();
    set(h, CURLOPT_URL, request.url.c_str());
    set(h, CURLOPT_NOSIGNAL, 1L);
    set(h, CURLOPT_PROTOCOLS_STR, "http,https");
    set(h, CURLOPT_FOLLOWLOCATION, 0L);
    set(h, CURLOPT_NOPROXY, m_state->no_proxy.c_str());
    set(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    set(h, CURLOPT_ERRORBUFFER, detail);
    set(h, CURLOPT_USERAGENT, settings.user_agent.c_str());
    if (settings.connect_timeout)
        set(h, CURLOPT_CONNECTTIMEOUT_MS, as_curl_ms(*settings.connect_timeout));
    if (settings.total_timeout)
        set(h, CURLOPT_TIMEOUT_MS, as_curl_ms(*settings.total_timeout));
    set(h, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
    set(h, CURLOPT_HEADERDATA, &transfer);
    set(h, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
    set(h, CURLOPT_WRITEDATA, &transfer);
    set(h, CURLOPT_NOPROGRESS, 0L);
    set(h, CURLOPT_XFERINFOFUNCTION, &Transfer::on_progress);
    set(h, CURLOPT_XFERINFODATA, &transfer);
    transport.prepare(h);
    switch (request.method) {
    case Method::Get:
        set(h, CURLOPT_HTTPGET, 1L);
        break;
    case Method::Post:
    case Method::Delete:
        // A POST without a body still sets a size of 0, while a DELETE without one skips the body
        // options. Setting a body makes libcurl send a POST, and the custom request name below
        // turns that into DELETE.
        if (request.method == Method::Post || !request.body.empty()) {
            set(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            set(h, CURLOPT_POSTFIELDS, request.body.data());
        }
        if (request.method == Method::Delete)
            set(h, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    }
    set(h, CURLOPT_HTTPHEADER, headers->get());

    CURLcode code = curl_easy_perform(h);
    // Cutting the body at the cap stops libcurl with a write error; that is
    // the cap working, not a failure.
    bool cut_at_cap = code == CURLE_WRITE_ERROR && transfer.response().truncated && !transfer.sink_error();
    // A body cut at the cap goes on as a normal answer with truncated set, unless the sink refused
    // the last piece, which is a failure.
    if (code != CURLE_OK && !cut_at_cap)
        return tl::unexpected(transfer_failure(code, transfer, detail, settings, request.url));

    Response response = std::move(transfer.response());
    // If the callbacks never saw a complete head, the status comes from libcurl's own record,
    // which is 0 when it received none.
    if (!transfer.head_done()) {
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
    }
    if (response.status >= 300 && response.status < 400) {
        // libcurl owns the string behind target, so it is copied into the response while the
        // handle is still held. Redirects are not followed; the caller gets the address libcurl
        // would have gone to.
        char* target = nullptr;
        if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target)
            response.redirect_url = target;
    }

    transport.give_back(std::move(handle));
    return response;
}

} // namespace quv::util::http
