"""The catalog builder: mapping rules on a few source lines, and the committed
catalog regenerated from the real sources."""

import contextlib
import io
import json
import os
import pathlib
import sys
import tempfile
import unittest

ROOT = pathlib.Path(os.environ.get("QUV_SOURCE_DIR") or pathlib.Path(__file__).resolve().parents[3])
sys.path.insert(0, str(ROOT / "tools" / "catalog"))

import build_catalog  # noqa: E402
from catalog_build import categories, document, rules, sources  # noqa: E402

REVISION = "9d2f1ae187231d8199c64b5b762e1bdf2244733d"
GENERATED_AT = "2026-12-13T00:00:00.000000Z"


def github(directory, name, description="Fill and merge PDF forms.", repo="Acme/Docs", revision=REVISION,
           license=None):
    return {"repo": repo, "revision": revision, "directory": directory, "name": name, "description": description,
            "license": license}


def registry(owner, slug, name, description="Track parcels and deliveries."):
    return {"owner": owner, "slug": slug, "name": name, "description": description}


def server(name=None, title="Weather", description="Forecasts for any city.", repo=None, remotes=(), packages=(),
           license=None, categories_=(), source_repo="joelverhagen/mcp-insights"):
    return {"name": name, "title": title, "description": description, "repo": repo, "website": None,
            "remotes": list(remotes), "packages": list(packages), "license": license,
            "categories": list(categories_), "tags": [], "source_repo": source_repo}


def build(github_records=(), registry_records=(), server_records=()):
    return document.build(list(github_records), list(registry_records), list(server_records))


def by_id(result):
    return {item["id"]: item for item in result.items}


class GithubSkills(unittest.TestCase):
    def test_a_skill_folder_becomes_a_pinned_skill(self):
        item = build([github("skills/pdf-tools", "pdf-tools", license="MIT license")]).items[0]
        self.assertEqual(item["id"], "skill:acme/docs:skills/pdf-tools/SKILL.md")
        self.assertEqual((item["repo"], item["author"], item["source"]), ("Acme/Docs", "Acme",
                                                                          "https://github.com/Acme/Docs"))
        self.assertEqual(item["install"], {"directory": "skills/pdf-tools", "kind": "skill", "repo": "Acme/Docs",
                                           "revision": REVISION})
        self.assertEqual(item["license"], "MIT")
        self.assertEqual(item["tags"], [])
        self.assertFalse(item["featured"])

    def test_a_skill_under_a_share_alike_licence_is_left_out(self):
        self.assertEqual(build([github("skills/audit", "audit", license="CC-BY-SA-4.0")]).items, [])

    def test_a_skill_at_the_repository_root_is_left_out(self):
        # An item id names the skill's folder, which a root skill lacks.
        self.assertEqual(build([github(".", "pdf-tools")]).items, [])

    def test_recipes_only_where_the_install_accepts_them(self):
        cases = [
            # name, directory, revision, expected recipe folder (None: no folder member; False: no recipe)
            ("Brand Guidelines", "skills/brand-guidelines", REVISION, "brand-guidelines"),
            ("Brand Guidelines", "skills/Brand_Guidelines", REVISION, False),
            ("pdf", "skills/pdf", REVISION.upper(), False),
            ("pdf", "skills/pdf", REVISION[:39], False),
            ("pdf", "skills/../pdf", REVISION, False),
            ("pdf", "skills/con", REVISION, False),
            ("pdf", "skills/PDF", REVISION, None),
        ]
        for name, directory, revision, folder in cases:
            with self.subTest(name=name, directory=directory, revision=revision):
                recipe = build([github(directory, name, revision=revision)]).items[0]["install"]
                if folder is False:
                    self.assertIsNone(recipe)
                else:
                    self.assertEqual(recipe.get("folder"), folder)

    def test_licences_are_spdx_identifiers_or_none(self):
        cases = [("MIT", "MIT"), ("Apache-2.0 license", "Apache-2.0"), ("BSD-3-Clause License", "BSD-3-Clause"),
                 ("Complete terms in LICENSE.txt", None), ("Unknown", None), ("mit", None), (None, None),
                 ("GPL-3.0", "GPL-3.0")]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(rules.spdx_license(text), expected)

    def test_copies_of_registry_skills_in_its_backup_repository_are_left_out(self):
        result = build([github("skills/ann/parcel", "parcel", repo="openclaw/skills"),
                        github("skills/ann/parcel/nested", "nested", repo="openclaw/skills")],
                       [registry("ann", "parcel", "Parcel")])
        self.assertEqual(sorted(by_id(result)), ["skill:clawhub:ann/parcel",
                                                 "skill:openclaw/skills:skills/ann/parcel/nested/SKILL.md"])
        self.assertEqual(result.left_out, {"registry skill also in the registry's backup repository": 1})


class RegistrySkills(unittest.TestCase):
    def test_a_registry_skill_has_its_page_and_no_recipe(self):
        item = build(registry_records=[registry("acme", "pdf-tools", "PDF Tools")]).items[0]
        self.assertEqual(item["id"], "skill:clawhub:acme/pdf-tools")
        self.assertEqual(item["source"], "https://clawhub.ai/acme/skills/pdf-tools")
        self.assertEqual((item["author"], item["repo"], item["install"], item["license"]), ("acme", "", None, None))

    def test_entries_that_are_not_skills_are_left_out(self):
        cases = [
            (registry("a", "guide", "Prompt Guide | DataCamp", ", it might predict"), "web page text, not a skill"),
            (registry("a", "midjourney-color-prompts--45ec1ef5", "Midjourney Color Prompts", "A vintage cityscape."),
             "web page text, not a skill"),
            (registry("a", "tldr-bak", "Tldr.Bak 2026 01 28T18:01:30+10:30"), "backup copy of another skill"),
            (registry("a", "test-minimal", "Test Minimal", "A minimal test skill"), "placeholder or test entry"),
            (registry("a", "empty", "Empty", "  "), "empty description"),
        ]
        for record, reason in cases:
            with self.subTest(reason=reason):
                result = build(registry_records=[record])
                self.assertEqual((result.items, dict(result.left_out)), ([], {reason: 1}))

    def test_the_same_id_twice_keeps_the_first(self):
        result = build(registry_records=[registry("a", "x", "First"), registry("a", "x", "Second")])
        self.assertEqual([item["name"] for item in result.items], ["First"])
        self.assertEqual(result.left_out, {"same id as an earlier record": 1})


class Servers(unittest.TestCase):
    def test_a_registry_server_without_repository_links_its_registry_page(self):
        item = build(server_records=[server("ai.exa/exa", title="Exa", remotes=["https://mcp.exa.ai/mcp"],
                                            packages=[{"registry": "npm", "identifier": "exa", "version": "1"}],
                                            license="MIT")]).items[0]
        self.assertEqual(item["id"], "mcp:ai.exa/exa")
        self.assertEqual(item["source"],
                         "https://registry.modelcontextprotocol.io/v0.1/servers/ai.exa%2Fexa/versions/latest")
        self.assertEqual((item["author"], item["repo"], item["license"]), ("exa.ai", "", "MIT"))
        self.assertEqual(item["install"], {"config": {"type": "http", "url": "https://mcp.exa.ai/mcp"}, "kind": "mcp"})
        self.assertEqual(item["tags"], ["remote", "npm"])

    def test_a_server_with_a_repository_links_the_repository(self):
        item = build(server_records=[server("io.github.Acme/weather", repo="Acme/weather-mcp")]).items[0]
        self.assertEqual(item["id"], "mcp:io.github.Acme/weather")
        self.assertEqual((item["source"], item["author"]), ("https://github.com/Acme/weather-mcp", "Acme"))
        self.assertIsNone(item["install"])

    def test_servers_without_registry_name_get_stable_names(self):
        result = build(server_records=[
            server("io.github.acme/weather", title="Weather"),
            server(None, title="Weather", repo="Acme/Weather", source_repo="toolsdk-ai/toolsdk-mcp-registry"),
            server(None, title="Storm Alerts", repo="acme/weather", source_repo="docker/mcp-registry"),
            server(None, title="Storm Alerts", repo="acme/weather", source_repo="toolsdk-ai/toolsdk-mcp-registry"),
            server(None, title="Notion", remotes=["https://mcp.notion.com/mcp"], source_repo="docker/mcp-registry"),
        ])
        self.assertEqual(sorted(by_id(result)), [
            "mcp:com.notion.mcp/notion", "mcp:io.github.acme/weather", "mcp:io.github.acme/weather-storm-alerts",
            "mcp:io.github.acme/weather-storm-alerts-2", "mcp:io.github.acme/weather-weather"])
        endpoint_only = by_id(result)["mcp:com.notion.mcp/notion"]
        self.assertEqual((endpoint_only["source"], endpoint_only["author"]), ("https://mcp.notion.com/mcp",
                                                                              "mcp.notion.com"))

    def test_the_remote_recipe_skips_placeholders_and_prefers_streamable_http(self):
        cases = [
            (["https://mcp.amap.com/sse?key=<YOUR_TOKEN>"], None),
            (["https://support.example/api/mcp/[YOUR_GENERATED_TOKEN]"], None),
            (["https://x.example/{tenant}/mcp"], None),
            (["http://x.example/mcp"], None),
            (["https://user@x.example/mcp"], None),
            (["https://x.example/sse", "https://x.example/mcp"], "https://x.example/mcp"),
            (["https://x.example/sse"], "https://x.example/sse"),
            (["https://huggingface.co/mcp?login"], "https://huggingface.co/mcp?login"),
        ]
        for remotes, url in cases:
            with self.subTest(remotes=remotes):
                item = build(server_records=[server("io.github.a/b", remotes=remotes)]).items[0]
                self.assertEqual(item["install"] and item["install"]["config"]["url"], url)

    def test_records_left_out(self):
        cases = [
            (server("io.github.a/b", source_repo="ever-works/awesome-mcp-servers-data"),
             "only source is ever-works/awesome-mcp-servers-data"),
            (server("io.github.a/b", description=None), "empty description"),
            (server("io.github.a/b", description="A curated list of Model Context Protocol (MCP) servers"),
             "a list of servers, not a server"),
            (server("io.github.a/b", title="Template", description="Description of my MCP server"),
             "placeholder or test entry"),
            (server(None, title="Vindex", source_repo="toolsdk-ai/toolsdk-mcp-registry"),
             "no repository, registry name or usable remote endpoint"),
        ]
        for record, reason in cases:
            with self.subTest(reason=reason):
                result = build(server_records=[record])
                self.assertEqual((result.items, dict(result.left_out)), ([], {reason: 1}))

    def test_an_endpoint_already_listed_is_not_listed_again(self):
        result = build(server_records=[
            server("com.notion/mcp", title=None, remotes=["https://mcp.notion.com/mcp"]),
            server(None, title="Notion", remotes=["https://mcp.notion.com/mcp"], source_repo="docker/mcp-registry"),
        ])
        self.assertEqual([(item["id"], item["name"]) for item in result.items], [("mcp:com.notion/mcp",
                                                                                  "com.notion/mcp")])
        self.assertEqual(result.left_out, {"same endpoint as a server listed before it": 1})


class Order(unittest.TestCase):
    def test_kinds_then_installable_then_source_then_name(self):
        result = build(
            [github("s/zeta", "zeta", repo="first/repo"), github("s/Bad Name", "Bad Name", repo="first/repo"),
             github("s/alpha", "alpha", repo="second/repo"), github("s/beta", "beta", repo="first/repo")],
            [registry("b", "yak", "Yak"), registry("a", "ant", "ant")],
            [server("io.github.t/toolsdk", title="A", source_repo="toolsdk-ai/toolsdk-mcp-registry"),
             server("io.github.t/docker-remote", title="Z", remotes=["https://z.example/mcp"],
                    source_repo="docker/mcp-registry"),
             server("io.github.t/official", title="B"),
             server("io.github.t/official-remote", title="Y", remotes=["https://y.example/mcp"])])
        self.assertEqual([item["name"] for item in result.items],
                         ["beta", "zeta", "alpha", "Bad Name", "ant", "Yak", "Y", "Z", "B", "A"])


class Categories(unittest.TestCase):
    def test_keyword_rules(self):
        cases = [
            ("pdf-tools", "Fill and merge PDF forms.", (), "", "icerik"),
            ("weather", "Forecasts for any city.", (), "", "gunluk"),
            ("thing", "Does a thing.", (), "", "diger"),
            # A word start is needed: "xpdf" is not "pdf".
            ("thing", "Wraps xpdf.", (), "", "diger"),
            # Source categories weigh more than the description.
            ("thing", "Query the database.", ("Security",), "", "guvenlik"),
            # The folder path counts like the name.
            ("thing", "Helps.", (), "finance/skills/thing", "finans"),
            # A tie goes to the category listed first.
            ("thing", "Security and marketing.", (), "", "guvenlik"),
            # Words such as "Claude" say nothing in a description ...
            ("thing", "An MCP server for Claude.", (), "", "diger"),
            # ... but do in a name.
            ("agent-memory", "Keeps notes.", (), "", "ajan"),
        ]
        for name, description, source_categories, path, expected in cases:
            with self.subTest(name=name, description=description):
                self.assertEqual(categories.choose(name, description, source_categories, path), expected)

    def test_every_category_is_one_of_the_twenty(self):
        self.assertEqual(len(categories.CATEGORIES), 20)
        self.assertEqual(categories.CATEGORIES[-1], "diger")


class PathRules(unittest.TestCase):
    def test_safe_relative(self):
        for path, expected in [("a/b", True), ("skills/.curated/x", True), ("com10/x", True), ("", False),
                               ("/a", False), ("a//b", False), ("a/../b", False), ("a/./b", False), ("a:b", False),
                               ("a\\b", False), ("a/b.", False), ("a/b ", False), ("lpt1.log", False),
                               ("Aux/x", False)]:
            with self.subTest(path=path):
                self.assertEqual(rules.safe_relative(path), expected)

    def test_valid_skill_name(self):
        for name, expected in [("a", True), ("pdf-tools", True), ("a" * 64, True), ("", False), ("-a", False),
                               ("a-", False), ("a--b", False), ("A", False), ("a_b", False), ("é", False),
                               ("a" * 65, False)]:
            with self.subTest(name=name):
                self.assertEqual(rules.valid_skill_name(name), expected)


class Document(unittest.TestCase):
    def test_text_has_the_members_in_order_and_one_item_per_line(self):
        result = build([github("skills/pdf-tools", "pdf-tools")])
        text = document.write(result.items, GENERATED_AT)
        self.assertEqual(text, (
            '{"generatedAt":"2026-12-13T00:00:00.000000Z","source":"QUV skills yerel katalog arşivi","items":[\n'
            '{"id":"skill:acme/docs:skills/pdf-tools/SKILL.md","name":"pdf-tools",'
            '"description":"Fill and merge PDF forms.","type":"skill","author":"Acme","repo":"Acme/Docs",'
            '"source":"https://github.com/Acme/Docs","tags":[],"install":{"directory":"skills/pdf-tools",'
            '"kind":"skill","repo":"Acme/Docs","revision":"' + REVISION + '"},"featured":false,"license":null,'
            '"category":"icerik"}\n]}\n'))

    def test_an_empty_catalog(self):
        self.assertEqual(document.write([], GENERATED_AT), '{"generatedAt":"2026-12-13T00:00:00.000000Z",'
                                                           '"source":"QUV skills yerel katalog arşivi","items":[]}\n')

    def test_generated_at_must_have_microseconds(self):
        with self.assertRaisesRegex(ValueError, "generatedAt must look like"):
            document.write([], "2026-12-13T00:00:00Z")


class CommandLine(unittest.TestCase):
    def run_builder(self, folder, lines):
        for name, records in lines.items():
            (folder / name).write_text("".join(json.dumps(r) + "\n" for r in records), encoding="utf-8")
        args = ["--sources", str(folder), "--generated-at", GENERATED_AT, "--out", str(folder / "catalog.json"),
                "--notice", str(folder / "NOTICE")]
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            code = build_catalog.main(args)
        return code, errors.getvalue()

    def test_writes_the_catalog_and_the_notice_and_sums_up(self):
        with tempfile.TemporaryDirectory() as temp:
            folder = pathlib.Path(temp)
            code, summary = self.run_builder(folder, {
                sources.GITHUB_SKILLS: [github("skills/pdf-tools", "pdf-tools")],
                sources.REGISTRY_SKILLS: [registry("a", "b", "B", "")],
                sources.MCP_SERVERS: [server("io.github.a/b")],
            })
            self.assertEqual(code, 0)
            catalog = json.loads((folder / "catalog.json").read_text(encoding="utf-8"))
            self.assertEqual([item["id"] for item in catalog["items"]],
                             ["skill:acme/docs:skills/pdf-tools/SKILL.md", "mcp:io.github.a/b"])
            self.assertIn("toolsdk-ai/toolsdk-mcp-registry at 4bfe8262c554f8fb866b48cce910dd6ba20eece1: MIT",
                          (folder / "NOTICE").read_text(encoding="utf-8"))
            self.assertIn("items: 2 (1 mcp, 1 skill)", summary)
            self.assertIn("  1 empty description", summary)

    def test_a_broken_source_line_names_its_file_and_line(self):
        with tempfile.TemporaryDirectory() as temp:
            folder = pathlib.Path(temp)
            (folder / sources.GITHUB_SKILLS).write_text("", encoding="utf-8")
            (folder / sources.REGISTRY_SKILLS).write_text('{"owner":"a"}\n', encoding="utf-8")
            code, errors = self.run_builder(folder, {})
            self.assertEqual(code, 1)
            self.assertEqual(errors, f"build_catalog: {folder / sources.REGISTRY_SKILLS}:1: missing slug, name, "
                                     "description\n")
            self.assertFalse((folder / "catalog.json").exists())


class CommittedCatalog(unittest.TestCase):
    def test_regenerates_from_the_sources(self):
        folder = build_catalog.ROOT.parent / "shared" / "catalog-sources"
        if not folder.is_dir():
            self.skipTest(f"the catalog sources are not here ({folder}); only the committed catalog is checked")
        committed = (ROOT / "data" / "catalog.json").read_text(encoding="utf-8")
        generated_at = json.loads(committed)["generatedAt"]
        result = document.build(sources.read(folder, sources.GITHUB_SKILLS),
                                sources.read(folder, sources.REGISTRY_SKILLS),
                                sources.read(folder, sources.MCP_SERVERS))
        self.assertTrue(document.write(result.items, generated_at) == committed,
                        "data/catalog.json differs from the catalog built from the sources; run "
                        "tools/catalog/build_catalog.py")
        self.assertEqual((ROOT / "data" / "NOTICE").read_text(encoding="utf-8"), sources.notice())


if __name__ == "__main__":
    unittest.main()
