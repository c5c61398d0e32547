"""MCP server records."""

import re
import urllib.parse

from . import categories, exclusions, rules
from .skills import GITHUB_WEB

MCP_REGISTRY_WEB = "https://registry.modelcontextprotocol.io"

# Sources of mcp-servers.jsonl, best first; a record's `source_repo` is the
# source whose title and description it keeps.
SOURCE_RANK = {
    "joelverhagen/mcp-insights": 0,
    "modelcontextprotocol/registry": 1,
    "docker/mcp-registry": 2,
    "toolsdk-ai/toolsdk-mcp-registry": 3,
}
# Its licence would bind the whole catalog, and its texts are machine-written.
EXCLUDED_SOURCE = "ever-works/awesome-mcp-servers-data"

# Template parts ("<YOUR_TOKEN>", "[KEY]", "{id}", "${VAR}") that a user has to
# fill in before the address works.
_PLACEHOLDER = re.compile(r"[<>\[\]{}$]|your[_-]", re.IGNORECASE)


def _remote_url(url):
    """Whether an address can be written as a remote server entry as it is."""
    if _PLACEHOLDER.search(url) or any(c.isspace() for c in url):
        return False
    try:
        parts = urllib.parse.urlsplit(url)
    except ValueError:
        return False
    return parts.scheme == "https" and bool(parts.hostname) and "@" not in parts.netloc


def remote_recipe(remotes):
    """The recipe for the first usable remote, preferring streamable HTTP
    endpoints over the older SSE ones ("/sse"); None when none is usable."""
    usable = [url for url in remotes if _remote_url(url)]
    usable.sort(key=lambda url: urllib.parse.urlsplit(url).path.rstrip("/").endswith("/sse"))
    if not usable:
        return None
    return {"config": {"type": "http", "url": usable[0]}, "kind": "mcp"}


def _reverse_host(host):
    return ".".join(reversed(host.lower().split(".")))


def _name_author(namespace):
    """The publisher named by a registry namespace: the GitHub handle of
    "io.github.<handle>", else the namespace's domain ("ai.exa" is exa.ai)."""
    if namespace.lower().startswith("io.github."):
        return namespace[len("io.github.") :]
    return ".".join(reversed(namespace.split(".")))


class ServerNames:
    """Registry names, and stable names for servers without one.

    A server without a registry name is named after its GitHub repository,
    "io.github.<owner>/<repo>" in lower case, else after the host of its
    remote endpoint reversed, "<reversed host>/<title slug>". A name already
    taken gets the title's slug appended, then a number.
    """

    def __init__(self, records):
        self._taken = {record["name"].lower() for record in records if record["name"]}

    def name_of(self, record, title):
        if record["name"]:
            return record["name"]
        if record["repo"]:
            base = "io.github." + record["repo"].lower()
        else:
            host = urllib.parse.urlsplit(record["_remote"]).hostname
            base = _reverse_host(host) + "/" + (rules.slug(title) or "server")
        candidates = [base, base + "-" + (rules.slug(title) or "server")]
        number = 2
        while True:
            for candidate in candidates:
                if candidate.lower() not in self._taken:
                    self._taken.add(candidate.lower())
                    return candidate
            candidates = [f"{candidates[-1]}-{number}"]
            number += 1


# Last parts of registry names that say nothing about the server.
_GENERIC_NAMES = {"mcp", "server", "mcp-server", "remote", "remote-mcp", "api", "mcp-api"}


def _title(record):
    """The server's title, else the last part of its registry name (the whole
    name when that part is generic, as in "com.notion/mcp"), else its
    repository's name."""
    title = rules.clean_text(record["title"])
    if title:
        return title
    if record["name"]:
        last = record["name"].split("/", 1)[-1]
        return record["name"] if last.lower() in _GENERIC_NAMES else last
    if record["repo"]:
        return record["repo"].split("/", 1)[1]
    return ""


def _tags(record, recipe):
    """"remote" for a server with a remote endpoint, then the package
    registries it is published on."""
    tags = ["remote"] if recipe else []
    for package in record["packages"]:
        registry = (package.get("registry") or "").strip().lower()
        if registry and registry not in tags:
            tags.append(registry)
    return tags[:5]


def item(record, names):
    """(item, None) for an MCP server record, or (None, reason)."""
    if record["source_repo"] == EXCLUDED_SOURCE:
        return None, "only source is " + EXCLUDED_SOURCE
    if record["source_repo"] not in SOURCE_RANK:
        return None, "unknown source " + str(record["source_repo"])
    title = _title(record)
    description = rules.clean_text(record["description"])
    reason = exclusions.server_reason(title, description)
    if reason:
        return None, reason
    recipe = remote_recipe(record["remotes"])
    repo = record["repo"] if rules.valid_repo(record["repo"]) else ""
    if not repo and not record["name"] and not recipe:
        return None, "no repository, registry name or usable remote endpoint"
    record = dict(record, repo=repo, _remote=recipe["config"]["url"] if recipe else None)
    name = names.name_of(record, title)
    if repo:
        author, source = repo.split("/")[0], f"{GITHUB_WEB}/{repo}"
    elif record["name"]:
        author = _name_author(name.split("/", 1)[0])
        source = f"{MCP_REGISTRY_WEB}/v0.1/servers/{urllib.parse.quote(name, safe='')}/versions/latest"
    else:
        # Known only by its endpoint: the endpoint is its page.
        author, source = urllib.parse.urlsplit(record["_remote"]).hostname, record["_remote"]
    result = {
        "id": "mcp:" + name,
        "name": title,
        "description": description,
        "type": "mcp",
        "author": author,
        "repo": repo,
        "source": source,
        "tags": _tags(record, recipe),
        "install": recipe,
        "featured": False,
        "license": rules.spdx_license(record["license"]),
        "category": categories.choose(title, description, categories=record["categories"] + record["tags"]),
        # Orders the catalog; not written.
        "_rank": SOURCE_RANK[record["source_repo"]],
    }
    return result, None
