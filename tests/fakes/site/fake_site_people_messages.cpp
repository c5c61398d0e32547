/*
 * Answers the direct-message calls from conversations kept as JSON in the shared `People` record,
 * and lets a test write into those same conversations directly. Each route resolves the session to
 * a user first, then takes the `People` lock and holds it until the answer is built, so the free
 * helpers expect the lock to be held and do not take it. Message ids come from one growing
 * counter, and unread counts compare them with a read mark kept per person. Routes and the
 * test-side `write` both append through `append_message`, which keeps ids and marks in step.
 */
#include "fakes/site/fake_site_people.h"

#include "fakes/site/fake_site_clock.h"
#include "fakes/site/fake_site_people_rules.h"

namespace quv::fakes {

namespace {

using people_rules::answer_json;
using people_rules::text_of;

// The time given for a message stored without "at", so answers are the same on every run unless
// clock times were switched on.
const char* const sent_at = "2026-01-01T00:00:00Z";

// Shapes a stored message for one viewer. "mine" is worked out per viewer, so a message from u1
// gives true for u1 and false for u2; the internal "sent" count is left out.
nlohmann::json message_of(const nlohmann::json& stored, const std::string& viewer)
{
    return { { "id", stored["id"] }, { "mine", stored["from"] == viewer }, { "text", stored["text"] },
        { "at", stored.value("at", sent_at) } };
}

// The message as stored, stamped with the wall clock when the site uses it.
nlohmann::json stored_message(FakeSitePeople::People& people, const std::string& from, const std::string& text)
{
    // The counter is raised before use, so the first message gets id 1 and a read mark of 0 means
    // nothing was read yet. "sent" counts steady-clock ticks, which a change of the wall clock
    // cannot shift; it serves the undo window and is not a date.
    nlohmann::json stored = { { "id", ++people.messages }, { "from", from }, { "text", text },
        { "sent", std::chrono::steady_clock::now().time_since_epoch().count() } };
    // Messages stored before the switch have no "at" and go on showing the fixed time.
    if (people.clock_times)
        stored["at"] = site_clock::text();
    return stored;
}

// Appends a message to the conversation; whoever writes has read all before it.
nlohmann::json append_message(
    FakeSitePeople::People& people, nlohmann::json& conversation, const std::string& from, const std::string& text)
{
    auto stored = stored_message(people, from, text);
    conversation["messages"].push_back(stored);
    // Moving the writer's mark to the new id covers everything before it: once u2 writes message
    // 7, messages 5 and 6 from u1 no longer count as unread for u2. The first write also creates
    // "read", which a new conversation lacks.
    conversation["read"][from] = stored["id"];
    return stored;
}

// Moves the viewer's mark to the newest message, whoever wrote it. With no messages left the mark
// becomes 0, which hides nothing that is written later.
void mark_read(nlohmann::json& conversation, const std::string& viewer)
{
    // Adding "read" below leaves this reference valid, because the JSON object is a `std::map` and
    // its entries stay in place.
    const auto& messages = conversation["messages"];
    conversation["read"][viewer] = messages.empty() ? nlohmann::json(0) : messages.back()["id"];
}

// The other side's messages after the viewer's read mark.
std::int64_t unread_in(const nlohmann::json& conversation, const std::string& viewer)
{
    // Nobody has written yet when "read" is absent, and a person who has read nothing has no entry
    // in it; both cases end up as mark 0.
    auto marks = conversation.value("read", nlohmann::json::object());
    std::int64_t mark = marks.value(viewer, std::int64_t { 0 });
    std::int64_t unread = 0;
    // With mark 3, messages 3 and 6 from the other side and 4 from the viewer, the result is 1: 3
    // is not above the mark and 4 is the viewer's own.
    for (const auto& message : conversation["messages"])
        unread += message["from"] != viewer && message["id"].get<std::int64_t>() > mark ? 1 : 0;
    return unread;
}

// `in_request_box` only tests that the viewer is not "a", so its answer means something just for
// people who pass this check; callers establish that first.
bool belongs_to(const nlohmann::json& conversation, const std::string& viewer)
{
    return conversation["a"] == viewer || conversation["b"] == viewer;
}

// A request waits in the box of the one it was sent to.
bool in_request_box(const nlohmann::json& conversation, const std::string& viewer)
{
    return conversation["state"] == "istek" && conversation["a"] != viewer;
}

// Whoever sent a request that is not accepted yet: the site keeps what
// they write next until the other side accepts.
bool waits_on_acceptance(const nlohmann::json& conversation, const std::string& viewer)
{
    return conversation["state"] == "istek" && conversation["a"] == viewer;
}

// The state as the viewer sees it: a request is one only for the one it
// was sent to; whoever sent it sees the conversation open, though the site
// refuses what they write until it is accepted.
std::string state_for(const nlohmann::json& conversation, const std::string& viewer)
{
    if (conversation["state"] == "istek" && !in_request_box(conversation, viewer))
        return "acik";
    return conversation["state"];
}

// The other side of each conversation of the viewer's inbox that holds
// messages the viewer has not read: the notifications of those messages
// stay unread until then.
nlohmann::json unread_senders(const FakeSitePeople::People& people, const std::string& viewer)
{
    auto senders = nlohmann::json::array();
    // Waiting requests are skipped, so a first message from someone not connected does not raise
    // the receiver's count before it is accepted. A conversation adds its other side once, however
    // many of its messages are unread.
    for (const auto& conversation : people.conversations)
        if (belongs_to(conversation, viewer) && !in_request_box(conversation, viewer)
            && unread_in(conversation, viewer) > 0)
            senders.push_back(conversation["a"] == viewer ? conversation["b"] : conversation["a"]);
    return senders;
}

// What the inbox and the notifications' "dm" both count.
std::int64_t unread_conversations(const FakeSitePeople::People& people, const std::string& viewer)
{
    return static_cast<std::int64_t>(unread_senders(people, viewer).size());
}

} // namespace

void FakeSitePeople::serve_messages(FakeSite& site)
{
    auto& routes = site.server().routes();
    // The handlers hold their own share of the record, so it stays alive for them even if the
    // `FakeSitePeople` that registered them is gone.
    auto people = m_people;
    // The conversation `id` of `viewer`; null when there is none.
    auto find = [people](std::int64_t id, const std::string& viewer) -> nlohmann::json* {
        // The pointer leads into the array itself, so it is good only while the lock is held and
        // no conversation is added. A conversation between two other people gives null just like
        // an unknown id, and the routes answer 404 for both.
        for (auto& conversation : people->conversations)
            if (conversation["id"] == id && (conversation["a"] == viewer || conversation["b"] == viewer))
                return &conversation;
        return nullptr;
    };
    // Reads the profiles without locking, so the caller must hold the lock. An id with no stored
    // profile still gives an object, holding the id alone.
    auto person = [people](const std::string& id) {
        for (const auto& profile : people->profiles)
            if (text_of(profile, "id") == id)
                return nlohmann::json { { "id", id }, { "name", profile["name"] }, { "handle", profile.value("handle", "") } };
        return nlohmann::json { { "id", id } };
    };
    auto add_message = [people](nlohmann::json& conversation, const std::string& from, const std::string& text) {
        return append_message(*people, conversation, from, text);
    };
    // The callback takes the lock itself and the mutex is not recursive, so it must not be invoked
    // by code that already holds it.
    site.tell_about_users("dm", [people](const std::string& user) {
        std::lock_guard guard(people->lock);
        return nlohmann::json(unread_conversations(*people, user));
    });
    site.tell_about_users("dm-from", [people](const std::string& user) {
        std::lock_guard guard(people->lock);
        return unread_senders(*people, user);
    });
    routes.Get("/api/messages", [&site, people, person](const httplib::Request& request, httplib::Response& response) {
        auto user = site.user_of(request);
        if (!user)
            return site.refuse(request, response);
        auto viewer = text_of(*user, "id");
        // Any other value of "box", or none, lists the inbox.
        bool requests = request.get_param_value("box") == "istek";
        std::lock_guard guard(people->lock);
        nlohmann::json items = nlohmann::json::array();
        int waiting = 0;
        for (const auto& conversation : people->conversations) {
            if (!belongs_to(conversation, viewer))
                continue;
            bool request_box = in_request_box(conversation, viewer);
            // Counted before the filter below, so "requests" is right whichever box is being
            // listed.
            waiting += request_box ? 1 : 0;
            if (request_box != requests)
                continue;
            auto other = conversation["a"] == viewer ? conversation["b"] : conversation["a"];
            // Stays null for a conversation without messages, such as one just opened or one whose
            // only message was taken back.
            nlohmann::json last = nullptr;
            if (const auto& messages = conversation["messages"]; !messages.empty())
                last = { { "text", messages.back()["text"] }, { "at", messages.back().value("at", sent_at) },
                    { "mine", messages.back()["from"] == viewer } };
            items.push_back({ { "id", conversation["id"] }, { "with", person(other) },
                { "unread", unread_in(conversation, viewer) }, { "last", last } });
        }
        // Whichever box is listed, "unread" counts the inbox's conversations.
        answer_json(response, { { "items", items }, { "next", nullptr },
                                  { "unread", unread_conversations(*people, viewer) }, { "requests", waiting } });
    });
    routes.Post("/api/messages", [&site, people, add_message](const httplib::Request& request, httplib::Response& response) {
        auto user = site.user_of(request);
        if (!user)
            return site.refuse(request, response);
        auto viewer = text_of(*user, "id");
        // With exceptions turned off, a malformed body gives a discarded value instead of throwing
        // out of the handler.
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        auto to = text_of(body, "to");
        std::lock_guard guard(people->lock);
        // The pair is matched in both orders, because "a" is whoever opened the conversation and
        // the viewer may be on either side.
        nlohmann::json* conversation = nullptr;
        for (auto& existing : people->conversations)
            if ((existing["a"] == viewer && existing["b"] == to) || (existing["a"] == to && existing["b"] == viewer))
                conversation = &existing;
        if (!conversation) {
            // Between connections a first message opens the conversation;
            // to anyone else it waits in their box of requests.
            bool connected = people->connections.value(viewer, nlohmann::json::object()).value(to, "") == "on";
            // The id is the count plus one, so with two conversations stored the next gets 3; this
            // stays unique only as long as conversations are never removed. The state is settled
            // here once: connecting the two later does not change it.
            people->conversations.push_back({ { "id", people->conversations.size() + 1 }, { "a", viewer }, { "b", to },
                { "state", connected ? "acik" : "istek" }, { "messages", nlohmann::json::array() } });
            // Taken after the insertion, since growing the array can move its elements.
            conversation = &people->conversations.back();
        } else if (waits_on_acceptance(*conversation, viewer)) {
            // Only the sender of the request is stopped here; the person it was sent to passes
            // this check and can write.
            return answer_json(response, { { "error", "istek-bekliyor" } }, 403);
        }
        auto stored = add_message(*conversation, viewer, text_of(body, "text"));
        answer_json(response, { { "conversation", (*conversation)["id"] }, { "message", message_of(stored, viewer) } }, 201);
    });
    routes.Get(R"(/api/messages/(\d+))", [&site, people, find, person](const httplib::Request& request,
                                            httplib::Response& response) {
        auto user = site.user_of(request);
        if (!user)
            return site.refuse(request, response);
        auto viewer = text_of(*user, "id");
        std::lock_guard guard(people->lock);
        auto* conversation = find(std::stoll(request.matches[1]), viewer);
        if (!conversation)
            return answer_json(response, { { "error", "yok" } }, 404);
        // The cursor is exclusive: with ids 3, 4 and 6, `after=4` gives only 6, and no cursor
        // gives all. Fetching messages does not move the read mark; that takes "okundu" or
        // writing.
        std::int64_t after = request.has_param("after") ? std::stoll(request.get_param_value("after")) : 0;
        nlohmann::json items = nlohmann::json::array();
        for (const auto& stored : (*conversation)["messages"])
            if (stored["id"].get<std::int64_t>() > after)
                items.push_back(message_of(stored, viewer));
        auto other = (*conversation)["a"] == viewer ? (*conversation)["b"] : (*conversation)["a"];
        answer_json(response, { { "with", person(other) }, { "state", state_for(*conversation, viewer) }, { "items", items },
                                  { "more", false } });
    });
    routes.Post(R"(/api/messages/(\d+))", [&site, people, find, add_message](const httplib::Request& request,
                                             httplib::Response& response) {
        auto user = site.user_of(request);
        if (!user)
            return site.refuse(request, response);
        auto viewer = text_of(*user, "id");
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        auto action = text_of(body, "action");
        std::lock_guard guard(people->lock);
        auto* conversation = find(std::stoll(request.matches[1]), viewer);
        if (!conversation)
            return answer_json(response, { { "error", "yok" } }, 404);
        auto& messages = (*conversation)["messages"];
        if (action == "gonder") {
            if (waits_on_acceptance(*conversation, viewer))
                return answer_json(response, { { "error", "istek-bekliyor" } }, 403);
            auto stored = add_message(*conversation, viewer, text_of(body, "text"));
            return answer_json(response, { { "conversation", (*conversation)["id"] }, { "message", message_of(stored, viewer) } }, 201);
        }
        if (action == "geri") {
            auto now = std::chrono::steady_clock::now().time_since_epoch().count();
            // Converted to the steady clock's own ticks because "sent" is a bare count in that
            // unit; comparing it with milliseconds would give a wrong window. A message exactly as
            // old as the window can still be taken back.
            auto window = std::chrono::duration_cast<std::chrono::steady_clock::duration>(people->undo_window).count();
            for (auto at = messages.begin(); at != messages.end(); ++at)
                if ((*at)["id"] == body["message"] && (*at)["from"] == viewer && now - (*at)["sent"].get<std::int64_t>() <= window) {
                    // Erasing invalidates the iterator, so the handler returns at once. Read marks
                    // need no repair: ids are not reused, so a mark naming an erased message still
                    // separates older from newer. A message that is missing, too old or written by
                    // the other side falls through to the 404.
                    messages.erase(at);
                    response.status = 204;
                    return;
                }
            return answer_json(response, { { "error", "yok" } }, 404);
        }
        if (action == "kabul") {
            (*conversation)["state"] = "acik";
        } else if (action == "okundu") {
            mark_read(*conversation, viewer);
        } else if (action == "sikayet") {
            // The whole parsed body is kept, so a test can check every field the client sent.
            people->message_reports.push_back(body);
        } else if (action != "sil" && action != "engelle") {
            // Actions not named in this chain end here; the two named in this condition go on to
            // the 204 and leave the stored conversation as it is.
            return answer_json(response, { { "error", "gecersiz" } }, 400);
        }
        // The site acknowledges the other actions with an empty body.
        response.status = 204;
    });
}

void FakeSitePeople::use_clock_times()
{
    // Request handlers read the flag under the same lock while storing messages.
    std::lock_guard guard(m_people->lock);
    m_people->clock_times = true;
}

// Looks for an existing conversation of the pair and appends to it; when there is none it stores
// nothing and returns false, so open one first.
bool FakeSitePeople::write(const std::string& from, const std::string& to, const std::string& text)
{
    std::lock_guard guard(m_people->lock);
    for (auto& conversation : m_people->conversations) {
        if (!((conversation["a"] == from && conversation["b"] == to) || (conversation["a"] == to && conversation["b"] == from)))
            continue;
        // Only "b", who received the request, accepts it by writing. A message from "a" is
        // appended without the refusal the routes give, and the request keeps waiting.
        if (conversation["state"] == "istek" && conversation["b"] == from)
            conversation["state"] = "acik";
        append_message(*m_people, conversation, from, text);
        return true;
    }
    return false;
}

void FakeSitePeople::connect(const std::string& a, const std::string& b)
{
    std::lock_guard guard(m_people->lock);
    connect_locked(a, b);
}

// The caller must hold the lock. It is split from `connect` so that `open_conversation` can
// connect and add the conversation under one lock, with no request seeing the one without the
// other.
void FakeSitePeople::connect_locked(const std::string& a, const std::string& b)
{
    m_people->connections[a][b] = "on";
    m_people->connections[b][a] = "on";
    // One clock reading serves both directions, so the two people are told the same time.
    m_people->connected_at[a][b] = m_people->connected_at[b][a] = site_clock::milliseconds();
}

void FakeSitePeople::open_conversation(const std::string& a, const std::string& b)
{
    std::lock_guard guard(m_people->lock);
    connect_locked(a, b);
    // Starts out accepted, so either side can write at once; `a` takes the place of the one who
    // wrote first.
    m_people->conversations.push_back({ { "id", m_people->conversations.size() + 1 }, { "a", a }, { "b", b },
        { "state", "acik" }, { "messages", nlohmann::json::array() } });
}

} // namespace quv::fakes
