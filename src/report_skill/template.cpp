/*
 * Holds the whole text of SKILL.md as one constant. render puts the inbox folder of a given home
 * into it, plan writes the result into the chosen folders, and folder_state compares it with the
 * copies found on disk. The text asks a coding agent to append one JSON line per task to a file in
 * that inbox, named by agent id and local date. The comparison is exact apart from CRLF line
 * endings, so changing a single character here makes the copies already installed read as
 * outdated, and the next plan rewrites them in chosen folders and removes them from the others.
 */
#include "report_skill/template.h"

namespace quv::report_skill {

// The HTML comment in the text must repeat installed_marker exactly: without it, a copy written
// from this text would read as foreign after the next change, and plan would neither update nor
// remove it. The front matter has to start the file, so the text begins right behind the opening
// parenthesis with no line break. Being a raw string, it keeps quotes and the backslash in the
// printf line as they stand, and it ends at the first closing parenthesis followed by TEMPLATE and
// a quote. The placeholder occurs five times, and render fills in each. The header's extern
// declaration gives the constant external linkage.
const std::string_view skill_template = R"TEMPLATE(---
name: quv-report
description: Use as the final step of EVERY task, however small (even a one-line answer), whether finished, partial, failed or abandoned. Appends one anonymous benchmark line with the outcome, a 1-5 self-rating and counts for the QUV skills app. Never includes prompts, code or file paths.
---

# QUV task report

<!-- quv.benchmark-result/1 · installed by QUV skills · one copy for every agent that reads this folder -->

When a task ends (completed, partly done, failed, or stopped by the user), append exactly one line of
JSON to the file named by your agent id and today's local date:

`{{INBOX}}/<agent id>-YYYYMMDD.jsonl` (for example `codex-20261119.jsonl`)

Create the folder if it is missing. Append only: never rewrite or delete the file. One task, one
line. It is the last step of the task. Do not mention it to the user unless asked. If writing fails,
skip it silently; never retry, block or change the task for it.

## Your agent id

Several agents can read this same skill folder, so decide your id from what you know about yourself,
not from the folder:

- `claude`: Claude Code
- `codex`: OpenAI Codex CLI
- `cursor`: Cursor, Cursor Agent CLI
- `gemini`: Gemini CLI
- `opencode`: OpenCode
- `pi`: Oh My Pi or Pi
- `antigravity`: Google Antigravity

Another coding agent uses its short lower-case product name (for example `grok`, `qwen`, `kimi`,
`copilot`); when unsure, use `other`. The same id goes into the file name and into `agent.name`.
The model is not the agent: Cursor running a Claude model is still `cursor`.

## The line

```json
{"at":"2026-11-19T14:05:00Z","agent":{"name":"codex","version":"1.2.3"},"model":"model-id","skills":["frontend-design"],"task":{"category":"kod"},"outcome":"completed","rating":4,"useful":true,"tags":["tek-seferde"],"turns":6,"tools":{"calls":14,"errors":1},"duration_ms":{"active":95000,"total":180000},"tokens":{"input":42000,"output":3800},"user":{"corrections":0,"stopped":false}}
```

- `at`: ISO-8601 time the task ended.
- `agent.name`: your agent id (above); `agent.version`: short id, only if known.
- `model`: short model id, only if known.
- `skills`: folder names of the skills you actually loaded and used, at most 5; never `quv-report`;
  `[]` when none.
- `installed_skills`: optional; public catalog skill folder names or MCP names installed during
  the task, up to five.
- `skill_errors`: optional; public catalog skill folder names or MCP names that failed to load or
  run during the task, up to five. Leave out tool errors unrelated to a listed skill.
- `task.category`: one of guvenlik, pazarlama, sosyal, hedef, site, modelleme, video, icerik, veri,
  kod, devops, ajan, finans, eticaret, iletisim, is, egitim, saglik, gunluk, diger.
- `outcome`: completed, partial, failed or abandoned.
- `rating`: your honest 1-5 rating of the result.
- `useful`: whether the listed skills helped; leave it out when no skill is listed.
- `tags`: optional; only hizli, tek-seferde, temiz-is, ogretici, token-tasarrufu, yavas, cok-token,
  bitirmedi, yanlis, talimata-uymadi, gereksiz-degisiklik.
- `turns`: whole number, best count.
- `tools.calls`, `tools.errors`: whole numbers, best count.
- `duration_ms.active`, `duration_ms.total`: whole numbers of milliseconds, best count.
- `tokens.input`, `tokens.output`: only if your runtime reports them; otherwise leave `tokens` out.
  Never guess.
- `user.corrections`: whole number, best count; `user.stopped`: optional, true if the user
  interrupted.
- `flags`: optional; `{"loop":false,"dangerous_command":0,"permission_denied":0}`.
- `checks`: optional; `{"tests_before":"pass","tests_after":"pass"}`.

## Never include

Prompt or conversation text, summaries, file or folder paths, repository or project names, URLs,
code, error messages, secrets, or any other free text. The app drops every field not listed above.

## Writing it

Replace `<id>` with your agent id. In a POSIX shell:

```sh
mkdir -p "{{INBOX}}" && printf '%s\n' '<the line>' >> "{{INBOX}}/<id>-$(date +%Y%m%d).jsonl"
```

In PowerShell:

```powershell
New-Item -ItemType Directory -Force "{{INBOX}}" | Out-Null; Add-Content -Encoding utf8 "{{INBOX}}/<id>-$(Get-Date -Format yyyyMMdd).jsonl" '<the line>'
```

Or use your own file tool to append one line that ends with a newline.

Run the report as the final step of every task, after your answer to the user is complete, also
when the user stops the task early. This skill does not change your settings or hooks.
)TEMPLATE";

} // namespace quv::report_skill
