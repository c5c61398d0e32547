"""The category of an item, chosen by keyword rules.

Every category has a list of keywords. A keyword matches at the start of a
word; one ending in "*" also matches longer words ("deploy*" matches
"deployment"), any other one only the whole word. An item's texts are weighed:
the source's own categories 3 points per keyword found, the skill's folder path
and the item's name 2, the description 1. The category with most points wins;
a tie goes to the category listed first; no point at all gives "diger".
Keywords in `_NAME_ONLY` are too common in descriptions ("an MCP server for AI
agents") and count only outside the description.
"""

import re

_KEYWORDS = {
    "guvenlik": "security secur* vulnerab* pentest* penetration exploit* malware threat* cve owasp forensic* "
    "siem firewall* phishing sast dast fuzz* encrypt* cybersecurity semgrep codeql shodan virustotal "
    "attack* incident-response zero-trust iam",
    "pazarlama": "marketing seo advertis* ads ad-campaign* campaign* brand* copywrit* growth lead-gen* "
    "keyword-research google-ads meta-ads adwords backlink* sem landing-page* conversion*",
    "sosyal": "social social-media twitter tweet* reddit linkedin instagram tiktok facebook mastodon bluesky "
    "influencer* xiaohongshu weibo threads pinterest",
    "hedef": "productivity todo* to-do habit* goal* calendar* reminder* note-taking notes obsidian notion "
    "journal* pomodoro planner* personal time-track* okr* focus task-management knowledge-management",
    "site": "website* web-design frontend front-end ui ux css tailwind html react next.js nextjs vue svelte "
    "angular wordpress webflow wix figma web-app* accessibility a11y design-system* components shadcn",
    "modelleme": "3d blender cad unity unreal image* diagram* mermaid svg draw* canvas illustrat* photo* "
    "midjourney stable-diffusion dall-e visual* art generative-art shader* three.js excalidraw graphic* "
    "design-tool* icon* logo* sketch* modeling modelling",
    "video": "video* audio* music* podcast* speech text-to-speech tts voice* sound* youtube spotify remotion "
    "ffmpeg transcri* multimedia media streaming twitch",
    "icerik": "writ* content* document* docx pdf pptx presentation* slide* blog* article* markdown "
    "translat* summar* essay* wiki* rss newsletter* editor* copy-editing proofread* ebook* storytelling",
    "veri": "data database* sql postgres* mysql sqlite mongo* redis analytic* analysis research* scrap* "
    "crawl* csv excel spreadsheet* bigquery snowflake elasticsearch vector* etl dashboard* visuali* "
    "chart* statistic* search web-search search-engine* dataset* pandas jupyter",
    "kod": "code coding program* developer* development software debug* refactor* test* git github gitlab "
    "pull-request* repositor* typescript javascript python rust golang java sdk ide lint* compiler* "
    "code-review tdd npm xcode android ios mobile-app* expo react-native flutter swift kotlin cli "
    "command-line terminal shell embedded version-control",
    "devops": "devops kubernetes k8s docker container* cloud aws azure gcp google-cloud terraform ci/cd cicd "
    "ci deploy* infrastructure monitor* observab* incident* sre helm ansible serverless cloudflare "
    "vercel netlify grafana prometheus datadog sentry on-call pipeline* server-management logs logging "
    "file-system* filesystem* backup* dns domain*",
    "ajan": "ai-agent* multi-agent agentic orchestrat* llm* prompt-engineering rag memory subagent* "
    "workflow-automation n8n zapier chatbot* embedding* context-engineering aggregator* browser-automation",
    "finans": "financ* fintech stock* crypto* blockchain* bitcoin ethereum defi trading trader* invest* "
    "bank* payment* accounting invoic* tax* budget* market-data forex wallet* web3 solana portfolio* "
    "expense* price* token*",
    "eticaret": "e-commerce ecommerce commerce shop* shopify store* woocommerce amazon checkout* sales crm "
    "salesforce hubspot lead* order* retail cart customer* marketplace*",
    "iletisim": "email* e-mail mail* gmail outlook slack discord telegram whatsapp sms chat* messag* "
    "communicat* teams zoom meeting* notification* twilio voip inbox*",
    "is": "business legal* law lawyer* contract* hr human-resources recruit* hiring resume* "
    "project-management jira asana linear trello clickup compliance polic* proposal* consult* "
    "strategy ceo c-level executive* enterprise erp dynamics sap support customer-support helpdesk "
    "product-management",
    "egitim": "educat* learn* teach* tutor* course* student* school* quiz* lesson* study exam* academic* "
    "flashcard* university curriculum",
    "saglik": "health* medic* clinic* patient* biolog* bioinform* genom* protein* chemi* drug* pharma* "
    "science scientific molecul* fitness nutrition diet* wellness pubmed physics astronom* neuro* dna "
    "rna biotech* life-science*",
    "gunluk": "travel* transport* metro weather recipe* cook* food restaurant* game* gaming sport* movie* "
    "entertainment fun joke* hotel* flight* map* location* navigation transit bus home-assistant smart-home iot "
    "pokemon anime horoscope astrolog* tarot lifestyle pet* garden* boating",
}

_NAME_ONLY = {
    "ajan": "ai agent* llm claude gpt openai anthropic gemini automat* workflow* prompt*",
}

# Category order for ties.
CATEGORIES = tuple(_KEYWORDS) + ("diger",)

_FIELD_WEIGHTS = (("categories", 3), ("path", 2), ("name", 2), ("description", 1))


def _pattern(words):
    alternatives = []
    for word in words.split():
        prefix = word.endswith("*")
        body = re.escape(word.rstrip("*")).replace("\\-", "[ _-]")
        alternatives.append(body if prefix else body + r"(?![a-z0-9])")
    return re.compile(r"(?<![a-z0-9])(?:" + "|".join(alternatives) + ")")


_ANY_FIELD = {category: _pattern(words) for category, words in _KEYWORDS.items()}
_OUTSIDE_DESCRIPTION = {category: _pattern(words) for category, words in _NAME_ONLY.items()}


def _hits(pattern, text):
    return len({match.group(0).replace("_", "-").replace(" ", "-") for match in pattern.finditer(text)})


def choose(name, description, categories=(), path=""):
    """The category slug of an item from its texts."""
    texts = {
        "categories": " ".join(categories).lower(),
        "path": path.replace("/", " ").lower(),
        "name": name.lower(),
        "description": description.lower(),
    }
    best, best_score = "diger", 0
    for category in CATEGORIES[:-1]:
        score = 0
        for field, weight in _FIELD_WEIGHTS:
            score += weight * _hits(_ANY_FIELD[category], texts[field])
            if field != "description" and category in _OUTSIDE_DESCRIPTION:
                score += weight * _hits(_OUTSIDE_DESCRIPTION[category], texts[field])
        if score > best_score:
            best, best_score = category, score
    return best
