"""Reading the source files and naming where their facts came from."""

import json
import pathlib

GITHUB_SKILLS = "skills-github.jsonl"
REGISTRY_SKILLS = "skills-registry.jsonl"
MCP_SERVERS = "mcp-servers.jsonl"

_FIELDS = {
    GITHUB_SKILLS: ("repo", "revision", "directory", "name", "description", "license"),
    REGISTRY_SKILLS: ("owner", "slug", "name", "description"),
    MCP_SERVERS: ("name", "title", "description", "repo", "website", "remotes", "packages", "license", "categories",
                  "tags", "source_repo"),
}


class SourceError(Exception):
    pass


def read(folder, file_name):
    """The records of one JSON-lines file, each checked for its fields."""
    path = pathlib.Path(folder) / file_name
    records = []
    with path.open(encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            if not line.strip():
                continue
            try:
                record = json.loads(line)
            except json.JSONDecodeError as error:
                raise SourceError(f"{path}:{number}: {error}") from None
            missing = [field for field in _FIELDS[file_name] if field not in record]
            if not isinstance(record, dict) or missing:
                raise SourceError(f"{path}:{number}: missing {', '.join(missing) or 'object'}")
            records.append(record)
    return records


# Where the records came from: repository, commit read, data licence.
PROVENANCE = {
    "MCP servers": [
        ("joelverhagen/mcp-insights", "5d6e951bf584a8e3353ecce90ddb08209d0e79b1", "none stated"),
        ("modelcontextprotocol/registry", "81e5174a593a7488715b0bf0ae77a4dc466b4d35", "MIT"),
        ("docker/mcp-registry", "818bf169b365e7b7d5b117352e32757c54844718", "MIT"),
        ("toolsdk-ai/toolsdk-mcp-registry", "4bfe8262c554f8fb866b48cce910dd6ba20eece1", "MIT"),
    ],
    "Skills in GitHub repositories (each skill keeps its own licence)": [
        ("anthropics/skills", "9d2f1ae187231d8199c64b5b762e1bdf2244733d", "none found"),
        ("anthropics/knowledge-work-plugins", "5267cf7bff3031921d4474b8e8f86ad02d2b8f6d", "Apache-2.0"),
        ("anthropics/claude-plugins-official", "340e33aef211d95769d252324854497af871dafe", "Apache-2.0"),
        ("openai/skills", "f6b8344b4e519f964d8884d6f60b57991f3f4993", "none found"),
        ("obra/superpowers", "44c9b2d6e889982ac18c27d05a19fefe335194e1", "MIT"),
        ("vercel-labs/agent-skills", "b9c8ee0643d87d3c5a953d1e22382ff2ead39229", "none found"),
        ("K-Dense-AI/claude-scientific-skills", "899a51bfbd63218153b272c9459dcb4a7ae88da6", "MIT"),
        ("github/awesome-copilot", "ab7544d03d4c49fdd07f5958e1888ad39c4118e2", "MIT"),
        ("UiPath/skills", "b1206c8b6f9a15589d1d9c30116c4d006e4e9fc2", "MIT"),
        ("alirezarezvani/claude-skills", "7d493fed97e4d57553630e1a2432c1c02bf5b2b3", "MIT"),
        ("ComposioHQ/awesome-claude-skills", "f2b5e29bc315f04c8e09591ba275f4c4f7d4b8fe", "none found"),
        ("cloudflare/skills", "73070f8d454c534bbc50155dec8f45d1fc7fa7db", "none found"),
        ("wshobson/agents", "367cb6a4a182cf7e9b0a17c9429f7411ddd9cf35", "MIT"),
        ("sickn33/antigravity-awesome-skills", "e1dd8f41bcb43c3bb025d5056183729a626b696d", "MIT"),
        ("getsentry/skills", "6abccd60c704f669423d6a06ff0809fa39513ce8", "Apache-2.0"),
        ("hashicorp/agent-skills", "146815e19decbb28252eebcf4125054e0a8783f1", "MPL-2.0"),
        ("expo/skills", "472d040092900dc8bbf84dc7efb0c90abff77a0d", "MIT"),
        ("remotion-dev/skills", "baf0b919ff90bc980e8d2b73eb65a124cd262a64", "none found"),
        ("supabase/agent-skills", "c6f5a2bec0746a7bf87af17ce5c461d5f4080291", "MIT"),
        ("muratcankoylan/Agent-Skills-for-Context-Engineering", "46019a3e7704233a67cfc83a7e1f3257e2724d51", "MIT"),
        ("callstackincubator/agent-skills", "0036df26a1a1cc8eebfc5d24e0918763fdd93b1b", "MIT"),
        ("Jeffallan/claude-skills", "3d95bb16b030af43bd838dc99fdc77dd40b29014", "MIT"),
        ("neondatabase/agent-skills", "2f7345e4a66aa82f85bf0695cde4dc463a0aeddf", "Apache-2.0"),
        ("google-gemini/gemini-skills", "b40dd8d9c771ba6e84c0ff6502875e3f42b4ec14", "Apache-2.0"),
        ("mattpocock/skills", "ed37663cc5fbef691ddfecd080dff42f7e7e350d", "MIT"),
        ("openclaw/skills", "3a5f649f604cb32910dc9ddb81d9be873b2c3d42", "MIT"),
    ],
    "Skills on the clawhub registry": [
        ("blat-ai/clawhub-tracker (branch gh-pages)", "94812d04bdbc2b2413533d117b082c698515fc05", "none stated"),
        ("openclaw/skills", "3a5f649f604cb32910dc9ddb81d9be873b2c3d42", "MIT"),
    ],
    "Read while gathering the sources; no record or text of theirs is in the catalog": [
        ("ever-works/awesome-mcp-servers-data", "5a38897e4f8c4d8d926cfe9d89c4fea814f6f32d", "CC-BY-SA-4.0"),
        ("TeamSparkAI/mcp-registry", "9477309497ba0e5cad3cf891abf3d0517842a314", "MIT"),
        ("modelcontextprotocol/servers", "76d64c822f5125032f89eb71dbdb94e42b434821", "not recorded"),
    ],
}


# data/NOTICE also covers the other data file the build does not write.
TOP_LEVEL_DOMAINS_NOTICE = [
    "top-level-domains.json lists the top-level domains of the ICANN section of the",
    "Public Suffix List (Debian package publicsuffix 20230209.2326-1), licensed under",
    "the Mozilla Public License 2.0; scripts/make-top-level-domains.py writes it.",
    "",
]


def notice():
    """The text of data/NOTICE."""
    lines = [
        "The catalog in catalog.json was built from facts published in these repositories,",
        "read at the commits given. Licence is the licence of the repository's data as its",
        "LICENSE file states it (\"none stated\" or \"none found\" when there is none).",
        "",
    ]
    for group, rows in PROVENANCE.items():
        lines.append(group + ":")
        for repository, commit, licence in rows:
            lines.append(f"  https://github.com/{repository.split(' ')[0]} at {commit}: {licence}"
                         + (" " + repository.split(" ", 1)[1] if " " in repository else ""))
        lines.append("")
    lines += TOP_LEVEL_DOMAINS_NOTICE
    return "\n".join(lines)
