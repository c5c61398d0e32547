"""Records left out of the catalog because their text is plainly not a usable
skill or MCP server. Each rule is a reason name and a test; the first rule that
holds names the reason the builder reports.
"""

import re

# Shared by skills and servers: placeholder and test entries.
_PLACEHOLDER = re.compile(
    r"^(ok|nan\b.*|a minimal test skill|test skill for .*|description of my mcp server"
    r"|.*\[describe .*|.*\bfor (local )?testing( purposes)?\.?|.*\btest mcp server\b.*"
    # "example placeholder description"
    r"|.*\u5360\u4f4d\u63cf\u8ff0.*)$",
    re.IGNORECASE | re.DOTALL,
)
# Lists and directories of servers rather than a server.
_SERVER_LIST = re.compile(
    r"\b(curated|opinionated)\b[\w ,-]*\blist\b|^a collection of [\w ]*mcp servers|^directory for\b",
    re.IGNORECASE,
)
# Web page titles ("Guide | Site") scraped into the registry, and backup copies
# of another skill ("Tldr.Bak 2026 01 28T...").
_PAGE_TITLE = re.compile(r" \| ")
# Registry slugs that end in a hash, as the registry's copies of web pages do
# ("...-midjourney-color-prompts--45ec1ef5").
_HASHED_SLUG = re.compile(r"-(?=[0-9a-f]*[0-9])[0-9a-f]{8}$")
_BACKUP_COPY = re.compile(r"\.bak\b", re.IGNORECASE)


def skill_reason(name, description, slug=""):
    """Why a skill is left out, or None to keep it. `slug` is the registry
    slug of a registry skill."""
    if not description:
        return "empty description"
    if _PLACEHOLDER.match(description):
        return "placeholder or test entry"
    if _PAGE_TITLE.search(name) or _HASHED_SLUG.search(slug):
        return "web page text, not a skill"
    if _BACKUP_COPY.search(name):
        return "backup copy of another skill"
    return None


def server_reason(title, description):
    """Why an MCP server is left out, or None to keep it."""
    if not description:
        return "empty description"
    if _PLACEHOLDER.match(description) or _PLACEHOLDER.match(title):
        return "placeholder or test entry"
    if _SERVER_LIST.search(description):
        return "a list of servers, not a server"
    return None
