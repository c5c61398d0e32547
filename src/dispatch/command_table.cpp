/*
 * Declares the commands the page can call, each with where it runs, the form its failures take and
 * the arguments it accepts. The argument lists come first because the table's rows refer to them
 * by name; lists that several commands need are shared. find_command() looks up one row by name,
 * and command_table() hands out all of them. The specs here are what Arguments::check() tests a
 * call against, so a getter used in a command body has to agree with the kind and presence
 * declared here.
 */
#include "dispatch/command_table.h"

#include <algorithm>
#include <array>

namespace quv::dispatch {
namespace {

using enum ArgKind;
using enum Presence;
using enum Execution;
// Named through an alias because ArgKind also has an enumerator called text, and a using enum for
// FailureForm would clash with it.
constexpr FailureForm text_failure = FailureForm::text;
// Goes with the command's name: the rows whose names start with site_ use this form, and the
// others use text_failure.
constexpr FailureForm site_failure = FailureForm::site_error;

// Argument lists shared by several commands.
constexpr ArgSpec args_id[] = { { "id", text } };
// Shared by four commands: app_update_set_auto, set_report_collect, set_report_upload and
// set_measurement_enabled. Only JSON true or false passes; 1 and "true" are refused as the wrong
// type.
constexpr ArgSpec args_enabled[] = { { "enabled", boolean } };
// Shared by site_shelf_add, site_shelf_remove and site_skill_updates, so a changed key would alter
// the calls of all three.
constexpr ArgSpec args_skill[] = { { "skill", text } };
// A first call can leave out "before" or send it as null, and both pass the check. A number is
// refused, as the kind is text.
constexpr ArgSpec args_id_before[] = { { "id", text }, { "before", text, optional } };
// The id is text while the message is a whole number. args_site_messages_undo has the same two
// keys but takes both as numbers, so the lists can't be exchanged.
constexpr ArgSpec args_id_message[] = { { "id", text }, { "message", integer } };
// Only the outer shape is checked, so the command has to check the fields itself. An array is
// refused here, though a record argument would accept one.
constexpr ArgSpec args_query[] = { { "query", object } };

// window, links and diagnostics
constexpr ArgSpec args_open_document_link[] = { { "url", text } };
// The key must be present, but its value may be null. A call without "report" fails with the
// missing key error.
constexpr ArgSpec args_smoke_complete[] = { { "report", any } };

// catalog and preferences
constexpr ArgSpec args_save_preferences[] = { { "preferences", object } };
// One element that is not a string refuses the whole call, and nothing is passed on for the
// remaining ids. An empty array passes.
constexpr ArgSpec args_add_favorites[] = { { "ids", text_list } };
constexpr ArgSpec args_save_download[] = { { "name", text }, { "text", text } };

// installs
constexpr ArgSpec args_install_item[] = { { "id", text }, { "agentId", text } };
constexpr ArgSpec args_set_install_enabled[] = { { "id", text }, { "enabled", boolean } };
// The key is recordId, not the id that the other install commands take. A call that sends only
// "id" is refused, although the extra key alone would do no harm.
constexpr ArgSpec args_repair_install[] = { { "recordId", text } };

// live catalog, item sources and community listings
constexpr ArgSpec args_read_benchmark[] = { { "query", record, required, "BenchmarkQuery" } };
constexpr ArgSpec args_read_community[] = { { "query", record, required, "CommunityQuery" } };
// With its only key optional, this command also accepts a call whose arguments are null or
// missing, since check() reads those as an empty object.
constexpr ArgSpec args_read_community_comments[] = { { "topic", text, optional } };
// All six are required, with no default for page or refresh. The order matters for errors: a call
// without "id" and "path" is told about "id" alone, as check() stops at the first failure.
constexpr ArgSpec args_source_read[] = { { "id", text }, { "section", text }, { "path", text },
    { "revision", text }, { "page", unsigned_32 }, { "refresh", boolean } };

// usage reports and measurement
constexpr ArgSpec args_set_report_agent[] = { { "agentId", text }, { "enabled", boolean } };
// A limit of 0 passes, and -5 is refused as an invalid value. The command must test has() before
// reading the number, because the getter throws when the key is missing.
constexpr ArgSpec args_reports_list[] = { { "limit", unsigned_integer, optional } };
// The agent may be left out, but "useful" may not: a missing answer is an error and is not taken
// as false.
constexpr ArgSpec args_measurement_feedback[]
    = { { "itemId", text }, { "useful", boolean }, { "agentId", text, optional } };

// skill finder
constexpr ArgSpec args_find_inspect[]
    = { { "folder", text }, { "agent", text, optional }, { "resume", boolean }, { "useSkill", boolean } };
// Unlike text_list, this kind leaves the elements unchecked, so a mixed array such as [1, "a"]
// reaches the command, which has to test each one.
constexpr ArgSpec args_find_lookup[] = { { "needs", list }, { "agent", text, optional }, { "folder", text } };

// site account, marketplace, shelf and publishing
constexpr ArgSpec args_site_account_update[] = { { "action", object } };
// When sent, the page is a whole number from 0 to 4294967295. Zero passes, so the command must not
// assume that counting starts at 1.
constexpr ArgSpec args_site_bundle[] = { { "id", text }, { "page", unsigned_32, optional } };
// Neither filter is required, so an empty object is a valid call. An empty string is not the same
// as a missing key: has() is true for it.
constexpr ArgSpec args_site_bundles[] = { { "q", text, optional }, { "agent", text, optional } };
// Takes the fields as an object or as an array in order. The number 42 is refused with "invalid
// type: integer `42`, expected struct CheckoutItem".
constexpr ArgSpec args_site_checkout_start[] = { { "item", record, required, "CheckoutItem" } };
constexpr ArgSpec args_site_comment_create[] = { { "comment", record, required, "NewComment" } };
// The list of links must be sent even when there are none, as an empty array.
constexpr ArgSpec args_site_developer_apply[] = { { "pitch", text }, { "links", text_list } };
constexpr ArgSpec args_site_flow_open[] = { { "request", record, required, "FlowRequest" } };
constexpr ArgSpec args_site_forgot_password[] = { { "email", text }, { "locale", text, optional } };
constexpr ArgSpec args_site_login[]
    = { { "email", text }, { "password", text }, { "locale", text, optional } };
constexpr ArgSpec args_site_profile[] = { { "id", text, optional } };
// A missing motto and a null one look the same to the command, since has() is false and value() is
// null for both. An empty string can be told apart from them.
constexpr ArgSpec args_site_profile_update[]
    = { { "motto", text, optional }, { "mate", text, optional }, { "open", boolean } };
// Presence and type are all that is checked here; an empty name or password has to be refused
// further on.
constexpr ArgSpec args_site_register[]
    = { { "name", text }, { "email", text }, { "password", text }, { "locale", text, optional } };
constexpr ArgSpec args_site_resend_verification[] = { { "locale", text, optional } };
constexpr ArgSpec args_site_reset_password[] = { { "link", text }, { "password", text } };
// Leaving out "agents" differs from sending an empty array: both pass, but has() is false for the
// first and true for the second.
constexpr ArgSpec args_site_submit_free[]
    = { { "repo", text }, { "note", text, optional }, { "agents", text_list, optional } };
constexpr ArgSpec args_site_submit_paid[] = { { "submission", record, required, "PaidSubmission" } };
constexpr ArgSpec args_site_topic_create[] = { { "topic", record, required, "NewTopic" } };
// The record has no name here, so the type error says "expected a map or a sequence". The
// membership and member commands below declare their action the same way.
constexpr ArgSpec args_site_topic_update[] = { { "id", text }, { "action", record } };
constexpr ArgSpec args_site_verify_email[] = { { "link", text } };
// Any string passes as a kind. The set of kinds is not part of the spec, so an unknown one is not
// caught by this check.
constexpr ArgSpec args_site_vote[] = { { "kind", text }, { "id", text } };

// site people and messages
constexpr ArgSpec args_site_messages_act[] = { { "id", integer }, { "action", text } };
// Here "before" is text, while the thread command below takes a number under the same key. The
// command body has to use the getter that matches its own list.
constexpr ArgSpec args_site_messages_inbox[] = { { "requests", boolean }, { "before", text, optional } };
constexpr ArgSpec args_site_messages_reply[] = { { "id", integer }, { "text", text } };
// The note and the message may both be left out, but a message that is sent must be a whole
// number: "17" in quotes is refused.
constexpr ArgSpec args_site_messages_report[]
    = { { "id", integer }, { "message", integer, optional }, { "reason", text }, { "note", text, optional } };
constexpr ArgSpec args_site_messages_send[] = { { "to", text }, { "text", text } };
// Nothing here stops a call from sending "after" and "before" together; both are checked one by
// one and passed on.
constexpr ArgSpec args_site_messages_thread[]
    = { { "id", integer }, { "after", integer, optional }, { "before", integer, optional } };
constexpr ArgSpec args_site_messages_undo[] = { { "id", integer }, { "message", integer } };
constexpr ArgSpec args_site_people_block[] = { { "user", text }, { "kind", text, optional } };
constexpr ArgSpec args_site_people_blocks[] = { { "before", text, optional } };
constexpr ArgSpec args_site_people_connect[] = { { "user", text }, { "action", text } };
// Only the type of the elements is checked, so repeated and empty strings stay in the list.
constexpr ArgSpec args_site_people_connection_states[] = { { "users", text_list } };
constexpr ArgSpec args_site_people_connections[] = { { "list", text }, { "before", text, optional } };
constexpr ArgSpec args_site_people_directory[] = { { "view", text }, { "after", text, optional } };
constexpr ArgSpec args_site_people_handle[] = { { "handle", text } };
constexpr ArgSpec args_site_people_picture_remove[] = { { "kind", text } };
// The picture travels as one JSON string. No length limit is declared, and the check does not look
// into the content.
constexpr ArgSpec args_site_people_picture_upload[] = { { "kind", text }, { "data", text } };
constexpr ArgSpec args_site_people_pin[] = { { "skill", text }, { "on", boolean } };
// The key of this argument is itself the word "key". Its absence is allowed, so the command reads
// it with optional_text() or after has().
constexpr ArgSpec args_site_people_profile[] = { { "key", text, optional } };
constexpr ArgSpec args_site_people_profile_update[] = { { "edit", record, required, "ProfileEdit" } };
constexpr ArgSpec args_site_people_report[]
    = { { "user", text }, { "reason", text }, { "note", text, optional } };
constexpr ArgSpec args_site_people_search[] = { { "q", text } };
// Every value must be a whole number. With {"a": 1, "b": true} the call is refused for the
// boolean, and the error names "patch", not "b". An empty patch passes.
constexpr ArgSpec args_site_people_settings_update[] = { { "patch", integer_map } };

// site communities
constexpr ArgSpec args_site_communities[] = { { "q", text, optional }, { "category", text, optional },
    { "newest", boolean, optional }, { "before", text, optional } };
constexpr ArgSpec args_site_communities_mine[] = { { "list", text }, { "before", text, optional } };
constexpr ArgSpec args_site_community_chat[]
    = { { "id", text }, { "after", integer, optional }, { "before", integer, optional } };
// Unlike the positions in the list above, "last" is required; a call that sends null for it fails
// as if the key were missing.
constexpr ArgSpec args_site_community_chat_read[] = { { "id", text }, { "last", integer } };
constexpr ArgSpec args_site_community_chat_report[]
    = { { "id", text }, { "message", integer }, { "reason", text }, { "note", text, optional } };
constexpr ArgSpec args_site_community_chat_send[] = { { "id", text }, { "text", text } };
constexpr ArgSpec args_site_community_create[] = { { "community", record, required, "NewCommunity" } };
constexpr ArgSpec args_site_community_media[] = { { "path", text } };
// An action sent as a bare string is refused, because a record has to be an object or an array.
constexpr ArgSpec args_site_community_membership[] = { { "id", text }, { "action", record } };
constexpr ArgSpec args_site_community_replies[] = { { "topic", text } };
constexpr ArgSpec args_site_community_report[]
    = { { "kind", text }, { "id", text }, { "reason", text }, { "note", text, optional } };
constexpr ArgSpec args_site_community_topic_create[]
    = { { "id", text }, { "title", text }, { "body", text } };
// Only the id is required. The sort is checked as a string and no more, so an unknown order passes
// this point.
constexpr ArgSpec args_site_community_topics[] = { { "id", text }, { "q", text, optional },
    { "sort", text, optional }, { "page", unsigned_32, optional } };

// site community management
constexpr ArgSpec args_site_community_visit[] = { { "id", text }, { "visit", record, required, "Visit" } };
constexpr ArgSpec args_site_manage_edit[] = { { "id", text }, { "edit", record, required, "CommunityEdit" } };
// The number of days has no default and no upper limit below 4294967295. A value of 7.5 is refused
// as the wrong type, -1 as an invalid value.
constexpr ArgSpec args_site_manage_insights[] = { { "id", text }, { "days", unsigned_32 } };
constexpr ArgSpec args_site_manage_media_remove[] = { { "id", text }, { "kind", text } };
// Spelled dataUrl here, while the picture upload for people uses "data"; sending one in place of
// the other leaves a required key missing.
constexpr ArgSpec args_site_manage_media_upload[] = { { "id", text }, { "kind", text }, { "dataUrl", text } };
constexpr ArgSpec args_site_manage_member[] = { { "id", text }, { "action", record } };
// "list" has to be sent, and "team" may be left out; a null "team" passes as well and counts as
// left out.
constexpr ArgSpec args_site_manage_members[]
    = { { "id", text }, { "list", text }, { "team", boolean, optional }, { "before", text, optional } };
constexpr ArgSpec args_site_manage_topic[] = { { "topic", text }, { "action", text } };

// site news, updates and support
constexpr ArgSpec args_site_announce_update[]
    = { { "skill", text }, { "version", text, optional }, { "note", text } };
constexpr ArgSpec args_site_badges[] = { { "user", text, optional } };
constexpr ArgSpec args_site_follow[] = { { "user", text }, { "on", boolean } };
// An empty array is a valid call, but a single user must still be wrapped in an array; a bare
// string is refused.
constexpr ArgSpec args_site_follows[] = { { "users", text_list } };
constexpr ArgSpec args_site_official_news[] = { { "page", unsigned_32, optional } };
// Both are optional and independent, so a page number can be sent without a filter.
constexpr ArgSpec args_site_official_publishers[]
    = { { "filter", text, optional }, { "page", unsigned_32, optional } };
constexpr ArgSpec args_site_ticket_create[] = { { "ticket", record, required, "NewTicket" } };
constexpr ArgSpec args_site_ticket_reply[] = { { "id", text }, { "body", text } };

// Each row gives the name, where the command runs, its failure form and its argument list. A row
// with {} has no specs to test, so check() accepts a call with any keys for it, short of the depth
// limit. Names have to stay unique, because the lookup returns the first match and a second row of
// the same name would never be found.
constexpr CommandSpec commands[] = {
    // window, links and diagnostics
    { "get_item", main_thread, text_failure, args_id },
    { "open_source", main_thread, text_failure, args_id },
    { "open_folder", main_thread, text_failure, args_id },
    { "open_document_link", main_thread, text_failure, args_open_document_link },
    { "window_toggle_maximize", main_thread, text_failure, {} },
    { "smoke_complete", main_thread, text_failure, args_smoke_complete },
    { "smoke_enabled", main_thread, text_failure, {} },
    // catalog and preferences
    { "overview", blocking, text_failure, {} },
    { "query_catalog", blocking, text_failure, args_query },
    { "save_preferences", blocking, text_failure, args_save_preferences },
    { "toggle_favorite", blocking, text_failure, args_id },
    { "add_favorites", blocking, text_failure, args_add_favorites },
    { "save_download", blocking, text_failure, args_save_download },
    // installs
    { "install_item", blocking, text_failure, args_install_item },
    { "remove_item", blocking, text_failure, args_id },
    { "set_install_enabled", blocking, text_failure, args_set_install_enabled },
    { "repair_install", blocking, text_failure, args_repair_install },
    { "set_aside_interrupted_change", blocking, text_failure, {} },
    { "agent_health", blocking, text_failure, {} },
    // live catalog, item sources and community listings
    { "read_benchmark", blocking, text_failure, args_read_benchmark },
    { "read_community", blocking, text_failure, args_read_community },
    { "read_community_comments", blocking, text_failure, args_read_community_comments },
    { "resolve_catalog_item", blocking, text_failure, args_id },
    { "source_read", blocking, text_failure, args_source_read },
    { "benchmark_market", blocking, text_failure, {} },
    { "benchmark_results", blocking, text_failure, {} },
    // usage reports and measurement
    { "report_setup", blocking, text_failure, {} },
    { "set_report_collect", blocking, text_failure, args_enabled },
    { "set_report_agent", blocking, text_failure, args_set_report_agent },
    { "reports_summary", blocking, text_failure, {} },
    { "reports_list", blocking, text_failure, args_reports_list },
    { "reports_sync", blocking, text_failure, {} },
    { "get_report_upload", blocking, text_failure, {} },
    { "set_report_upload", blocking, text_failure, args_enabled },
    { "get_measurement_status", blocking, text_failure, {} },
    { "set_measurement_enabled", blocking, text_failure, args_enabled },
    { "measurement_feedback", blocking, text_failure, args_measurement_feedback },
    { "measurement_forget", blocking, text_failure, {} },
    // application self-update
    { "app_update_info", main_thread, text_failure, {} },
    { "app_update_set_auto", main_thread, text_failure, args_enabled },
    { "app_update_check", task, text_failure, {} },
    { "app_update_download", task, text_failure, {} },
    { "app_update_install", blocking, text_failure, {} },
    // skill finder
    { "find_agents", blocking, text_failure, {} },
    { "find_inspect", blocking, text_failure, args_find_inspect },
    { "find_lookup", blocking, text_failure, args_find_lookup },
    { "find_pick_folder", blocking, text_failure, {} },
    // site account, marketplace, shelf and publishing
    { "site_account_update", blocking, site_failure, args_site_account_update },
    { "site_bundle", blocking, site_failure, args_site_bundle },
    { "site_bundle_unlock", blocking, site_failure, args_id },
    { "site_bundles", blocking, site_failure, args_site_bundles },
    { "site_checkout_start", blocking, site_failure, args_site_checkout_start },
    { "site_comment_create", blocking, site_failure, args_site_comment_create },
    { "site_credits", blocking, site_failure, {} },
    { "site_developer", blocking, site_failure, {} },
    { "site_developer_apply", blocking, site_failure, args_site_developer_apply },
    { "site_earnings", blocking, site_failure, {} },
    { "site_flow_close", task, site_failure, {} },
    { "site_flow_open", task, site_failure, args_site_flow_open },
    { "site_forgot_password", blocking, site_failure, args_site_forgot_password },
    { "site_login", blocking, site_failure, args_site_login },
    { "site_logout", blocking, site_failure, {} },
    { "site_me", blocking, site_failure, {} },
    { "site_my_comments", blocking, site_failure, {} },
    { "site_my_products", blocking, site_failure, {} },
    { "site_my_topics", blocking, site_failure, {} },
    { "site_notifications", blocking, site_failure, {} },
    { "site_notifications_read", blocking, site_failure, {} },
    { "site_product_unlock", blocking, site_failure, args_id },
    { "site_profile", blocking, site_failure, args_site_profile },
    { "site_profile_update", blocking, site_failure, args_site_profile_update },
    { "site_register", blocking, site_failure, args_site_register },
    { "site_resend_verification", blocking, site_failure, args_site_resend_verification },
    { "site_reset_password", blocking, site_failure, args_site_reset_password },
    { "site_session", task, site_failure, {} },
    { "site_shelf", blocking, site_failure, {} },
    { "site_shelf_add", blocking, site_failure, args_skill },
    { "site_shelf_remove", blocking, site_failure, args_skill },
    { "site_submit_free", blocking, site_failure, args_site_submit_free },
    { "site_submit_paid", blocking, site_failure, args_site_submit_paid },
    { "site_topic_create", blocking, site_failure, args_site_topic_create },
    { "site_topic_update", blocking, site_failure, args_site_topic_update },
    { "site_verify_email", blocking, site_failure, args_site_verify_email },
    { "site_vote", blocking, site_failure, args_site_vote },
    { "site_whop_disconnect", blocking, site_failure, {} },
    // site people and messages
    { "site_messages_act", blocking, site_failure, args_site_messages_act },
    { "site_messages_inbox", blocking, site_failure, args_site_messages_inbox },
    { "site_messages_reply", blocking, site_failure, args_site_messages_reply },
    { "site_messages_report", blocking, site_failure, args_site_messages_report },
    { "site_messages_send", blocking, site_failure, args_site_messages_send },
    { "site_messages_thread", blocking, site_failure, args_site_messages_thread },
    { "site_messages_undo", blocking, site_failure, args_site_messages_undo },
    { "site_people_block", blocking, site_failure, args_site_people_block },
    { "site_people_blocks", blocking, site_failure, args_site_people_blocks },
    { "site_people_connect", blocking, site_failure, args_site_people_connect },
    { "site_people_connection_states", blocking, site_failure, args_site_people_connection_states },
    { "site_people_connections", blocking, site_failure, args_site_people_connections },
    { "site_people_directory", blocking, site_failure, args_site_people_directory },
    { "site_people_handle", blocking, site_failure, args_site_people_handle },
    { "site_people_picture_remove", blocking, site_failure, args_site_people_picture_remove },
    { "site_people_picture_upload", blocking, site_failure, args_site_people_picture_upload },
    { "site_people_pin", blocking, site_failure, args_site_people_pin },
    { "site_people_profile", blocking, site_failure, args_site_people_profile },
    { "site_people_profile_update", blocking, site_failure, args_site_people_profile_update },
    { "site_people_report", blocking, site_failure, args_site_people_report },
    { "site_people_search", blocking, site_failure, args_site_people_search },
    { "site_people_settings", blocking, site_failure, {} },
    { "site_people_settings_update", blocking, site_failure, args_site_people_settings_update },
    // site communities
    { "site_communities", blocking, site_failure, args_site_communities },
    { "site_communities_mine", blocking, site_failure, args_site_communities_mine },
    { "site_community", blocking, site_failure, args_id },
    { "site_community_badges", blocking, site_failure, args_id },
    { "site_community_chat", blocking, site_failure, args_site_community_chat },
    { "site_community_chat_read", blocking, site_failure, args_site_community_chat_read },
    { "site_community_chat_report", blocking, site_failure, args_site_community_chat_report },
    { "site_community_chat_send", blocking, site_failure, args_site_community_chat_send },
    { "site_community_create", blocking, site_failure, args_site_community_create },
    { "site_community_media", blocking, site_failure, args_site_community_media },
    { "site_community_members", blocking, site_failure, args_id_before },
    { "site_community_membership", blocking, site_failure, args_site_community_membership },
    { "site_community_official", blocking, site_failure, {} },
    { "site_community_replies", blocking, site_failure, args_site_community_replies },
    { "site_community_report", blocking, site_failure, args_site_community_report },
    { "site_community_topic", blocking, site_failure, args_id },
    { "site_community_topic_create", blocking, site_failure, args_site_community_topic_create },
    { "site_community_topics", blocking, site_failure, args_site_community_topics },
    // site community management
    { "site_community_visit", blocking, site_failure, args_site_community_visit },
    { "site_manage_audit", blocking, site_failure, args_id_before },
    { "site_manage_chat_delete", blocking, site_failure, args_id_message },
    { "site_manage_delete", blocking, site_failure, args_id },
    { "site_manage_edit", blocking, site_failure, args_site_manage_edit },
    { "site_manage_insights", blocking, site_failure, args_site_manage_insights },
    { "site_manage_media_remove", blocking, site_failure, args_site_manage_media_remove },
    { "site_manage_media_upload", blocking, site_failure, args_site_manage_media_upload },
    { "site_manage_member", blocking, site_failure, args_site_manage_member },
    { "site_manage_members", blocking, site_failure, args_site_manage_members },
    { "site_manage_page", blocking, site_failure, args_id },
    { "site_manage_topic", blocking, site_failure, args_site_manage_topic },
    // site news, updates and support
    { "site_announce_update", blocking, site_failure, args_site_announce_update },
    { "site_badges", blocking, site_failure, args_site_badges },
    { "site_benchmark_summary", blocking, site_failure, {} },
    { "site_community_chat_delete", blocking, site_failure, args_id_message },
    { "site_community_my_badges", blocking, site_failure, args_id },
    { "site_community_updates", blocking, site_failure, args_id },
    { "site_follow", blocking, site_failure, args_site_follow },
    { "site_follows", blocking, site_failure, args_site_follows },
    { "site_my_updates", blocking, site_failure, {} },
    { "site_official_news", blocking, site_failure, args_site_official_news },
    { "site_official_picks", blocking, site_failure, {} },
    { "site_official_publishers", blocking, site_failure, args_site_official_publishers },
    { "site_skill_updates", blocking, site_failure, args_skill },
    { "site_support_desk", blocking, site_failure, {} },
    { "site_ticket", blocking, site_failure, args_id },
    { "site_ticket_allow_public", blocking, site_failure, args_id },
    { "site_ticket_close", blocking, site_failure, args_id },
    { "site_ticket_create", blocking, site_failure, args_site_ticket_create },
    { "site_ticket_reply", blocking, site_failure, args_site_ticket_reply },
};

} // namespace

// The view refers to a constant array with static storage, so it stays valid for the life of the
// process and callers need no copy.
std::span<const CommandSpec> command_table()
{
    return commands;
}

// Names are compared exactly, case included. The result points into the table itself, so the
// caller must not free it, and an unknown name gives null, which has to be tested before use.
const CommandSpec* find_command(std::string_view name)
{
    // Goes through the rows from the top, so no order is required of them and a new command can
    // stand in the group it belongs to.
    const auto* found = std::find_if(
        std::begin(commands), std::end(commands), [&](const CommandSpec& spec) { return spec.name == name; });
    // The end position is one past the last row and must not be read, so it is turned into null.
    return found == std::end(commands) ? nullptr : found;
}

} // namespace quv::dispatch
