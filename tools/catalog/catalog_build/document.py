"""The catalog document: records in, items in catalog order, JSON text out."""

import collections
import json
import re

from . import servers, skills

SOURCE = "QUV skills yerel katalog arşivi"
_GENERATED_AT = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z$")

# Item members in the order the catalog reader's records declare them.
ITEM_KEYS = ("id", "name", "description", "type", "author", "repo", "source", "tags", "install", "featured",
             "license", "category")


class Build:
    """The items kept, in catalog order, and the records left out by reason."""

    def __init__(self):
        self.items = []
        self.left_out = collections.Counter()

    def _keep(self, result, order, kept):
        item, reason = result
        if reason:
            self.left_out[reason] += 1
        elif item["id"].lower() in kept:
            self.left_out["same id as an earlier record"] += 1
        else:
            kept.add(item["id"].lower())
            order.append(item)


def build(github_records, registry_records, server_records):
    """Items in catalog order: GitHub skills, registry skills, MCP servers.

    GitHub skills that install come first, then by repository in the order of
    the source file (publishers' own repositories before collections), then by
    name. Registry skills follow by name. MCP servers with a remote endpoint
    come first, then by the rank of the source that described them, then by
    name. Ids are distinct regardless of case; a later record with a taken id
    is left out, and so is a server known only by an endpoint that a server
    listed before it already has.
    """
    result = Build()
    kept = set()
    registry = skills.registry_keys(registry_records)
    repo_rank = {}
    for record in github_records:
        repo_rank.setdefault(record["repo"], len(repo_rank))

    github = []
    for record in github_records:
        result._keep(skills.github_item(record, registry), github, kept)
    github.sort(key=lambda item: (item["install"] is None, repo_rank[item["repo"]], item["name"].casefold(),
                                  item["id"]))

    registry_items = []
    for record in registry_records:
        result._keep(skills.registry_item(record), registry_items, kept)
    registry_items.sort(key=lambda item: (item["name"].casefold(), item["id"]))

    server_items, endpoints = [], set()
    names = servers.ServerNames(server_records)
    for record in server_records:
        item, reason = servers.item(record, names)
        url = item["install"]["config"]["url"] if item and item["install"] else None
        if item and item["source"] == url and url in endpoints:
            item, reason = None, "same endpoint as a server listed before it"
        result._keep((item, reason), server_items, kept)
        endpoints.add(url)
    server_items.sort(key=lambda item: (item["install"] is None, item["_rank"],
                                        item["name"].casefold(), item["id"]))

    result.items = github + registry_items + server_items
    return result


def _sorted_keys(value):
    if isinstance(value, dict):
        return {key: _sorted_keys(value[key]) for key in sorted(value)}
    if isinstance(value, list):
        return [_sorted_keys(element) for element in value]
    return value


def _item_text(item):
    ordered = {key: item[key] for key in ITEM_KEYS}
    # Recipes are free values, written with their keys sorted.
    ordered["install"] = _sorted_keys(item["install"])
    return json.dumps(ordered, ensure_ascii=False, separators=(",", ":"))


def write(items, generated_at):
    """The document's text: its two short members, then one item per line."""
    if not _GENERATED_AT.match(generated_at):
        raise ValueError(f"generatedAt must look like 2026-11-08T15:58:35.116354Z, not {generated_at!r}")
    head = json.dumps({"generatedAt": generated_at, "source": SOURCE}, ensure_ascii=False, separators=(",", ":"))
    lines = [head[:-1] + ',"items":[']
    lines.append(",\n".join(_item_text(item) for item in items))
    lines.append("]}\n")
    return "\n".join(lines) if items else head[:-1] + ',"items":[]}\n'
