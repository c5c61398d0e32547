"""Skill records: folders in GitHub repositories and skills on the registry."""

from . import categories, exclusions, rules

GITHUB_WEB = "https://github.com"
# The registry's public pages; the application derives registry recipes from
# this address, so it must be the host the application has compiled in.
REGISTRY_WEB = "https://clawhub.ai"

OPENCLAW_BACKUP = "openclaw/skills"


def registry_keys(records):
    """(owner, slug) of every registry record."""
    return {(record["owner"], record["slug"]) for record in records}


def _backup_key(record):
    """(owner, slug) of a skill in the registry's backup repository, which
    lays its skills out as skills/<owner>/<slug>."""
    parts = record["directory"].split("/")
    if record["repo"] != OPENCLAW_BACKUP or len(parts) != 3 or parts[0] != "skills":
        return None
    return parts[1], parts[2]


def _github_recipe(record, name):
    """The pinned recipe, or None when the install would refuse it."""
    repo, revision, directory = record["repo"], record["revision"], record["directory"]
    if not rules.valid_repo(repo) or not rules.valid_revision(revision):
        return None
    if not rules.safe_relative(directory):
        return None
    recipe = {"directory": directory}
    if not rules.valid_skill_name(name):
        # The skill folder is named after the item unless the recipe names it.
        folder = directory.rsplit("/", 1)[-1]
        if not rules.valid_skill_name(folder):
            return None
        recipe["folder"] = folder
    recipe.update({"kind": "skill", "repo": repo, "revision": revision})
    return recipe


def github_item(record, registry):
    """(item, None) for a skill folder on GitHub, or (None, reason)."""
    name = rules.clean_text(record["name"])
    description = rules.clean_text(record["description"])
    reason = exclusions.skill_reason(name, description)
    if reason:
        return None, reason
    if (record.get("license") or "").upper().startswith("CC-BY-SA"):
        # Share-alike terms on copied descriptions would bind the whole
        # catalog, as with the ever-works data.
        return None, "share-alike licence would bind the catalog"
    if record["directory"] == ".":
        # An item id names the skill's folder, which a skill at the root of
        # its repository does not have.
        return None, "skill at the repository root"
    backup_key = _backup_key(record)
    if backup_key and backup_key in registry:
        return None, "registry skill also in the registry's backup repository"
    repo, directory = record["repo"], record["directory"]
    skill_path = directory + "/SKILL.md"
    item = {
        "id": f"skill:{repo.lower()}:{skill_path}",
        "name": name,
        "description": description,
        "type": "skill",
        "author": repo.split("/")[0],
        "repo": repo,
        "source": f"{GITHUB_WEB}/{repo}",
        "tags": [],
        "install": _github_recipe(record, name),
        "featured": False,
        "license": rules.spdx_license(record.get("license")),
        "category": categories.choose(name, description, path=directory),
    }
    return item, None


def registry_item(record):
    """(item, None) for a skill on the registry, or (None, reason). Its recipe
    is left out: the application derives it from the source address."""
    name = rules.clean_text(record["name"])
    description = rules.clean_text(record["description"])
    owner, slug = record["owner"], record["slug"]
    reason = exclusions.skill_reason(name, description, slug)
    if reason:
        return None, reason
    item = {
        "id": f"skill:clawhub:{owner}/{slug}",
        "name": name,
        "description": description,
        "type": "skill",
        "author": owner,
        "repo": "",
        "source": f"{REGISTRY_WEB}/{owner}/skills/{slug}",
        "tags": [],
        "install": None,
        "featured": False,
        "license": None,
        "category": categories.choose(name, description),
    }
    return item, None
