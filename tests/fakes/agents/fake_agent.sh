# What the fake agent CLIs share; each sets $help (what --help prints) and
# sources this file. The environment steers them:
#   QUV_FAKE_HELP_WITHOUT  a flag the help text leaves out
#   QUV_FAKE_AGENT_MODE    reply (the default), hang, auth, crash or child
#   QUV_FAKE_AGENT_REPLY   the reply's shape: envelope (the default), lines,
#                          fenced, text, prose, empty or none
#   QUV_FAKE_AGENT_LOG     receives the working folder, the arguments one per
#                          line and the finder skill present during the run
#   QUV_FAKE_AGENT_CHILD   receives the id of the child the child mode leaves

answer='{"quv_find":1,"agent":"fake","needs":[{"q":"postgres","why":"stores the orders","type":"mcp"},{"q":"Stripe payments","type":"any"}]}'
quoted=$(printf '%s' "$answer" | sed 's/"/\\"/g')

print_help() {
  printf '%s\n' "$help" | awk -v flag="${QUV_FAKE_HELP_WITHOUT:-}" '{
    n = split($0, parts, /[ ,=]+/); keep = 1
    for (i = 1; i <= n; i++) if (flag != "" && parts[i] == flag) keep = 0
    if (keep) print }'
}

print_reply() {
  case "${QUV_FAKE_AGENT_REPLY:-envelope}" in
    envelope) printf '{"type":"result","subtype":"success","is_error":false,"result":"%s"}\n' "$quoted" ;;
    lines)
      printf '{"type":"system","subtype":"init"}\n'
      printf '{"type":"user","role":"user","content":"Reply like {\\"quv_find\\":1,\\"needs\\":[{\\"q\\":\\"echoed question\\"}]}"}\n'
      printf '{"type":"assistant","role":"assistant","content":"Reading the project."}\n'
      printf '{"type":"assistant","role":"assistant","message":{"content":[{"type":"text","text":"%s"}]}}\n' "$quoted"
      printf '{"type":"result","subtype":"success"}\n' ;;
    fenced) printf '{"result":"Here is what the project needs:\\n```json\\n%s\\n```\\n"}\n' "$quoted" ;;
    text) printf '{"quv_find":"1","needs":[{"q":"not this one"}],"response":"%s"}\n' "$quoted" ;;
    prose) printf 'I looked at the project.\n%s\nThat is all.\n' "$answer" ;;
    empty) printf '{"quv_find":1,"agent":"fake","needs":[{"q":"x"},{"q":"a:b"}]}\n' ;;
    none) printf 'I could not tell what this project needs.\n' ;;
  esac
}

for last in "$@"; do :; done
if [ "${last:-}" = "--help" ]; then
  print_help
  exit 0
fi

if [ -n "${QUV_FAKE_AGENT_LOG:-}" ]; then
  {
    printf 'folder: %s\n' "$PWD"
    for argument in "$@"; do printf 'argument: %s\n' "$argument"; done
    for skill in .claude/skills .agents/skills .qwen/skills; do
      if [ -f "$skill/quv-find/SKILL.md" ]; then printf 'skill: %s\n' "$skill"; fi
    done
  } >> "$QUV_FAKE_AGENT_LOG"
fi

case "${QUV_FAKE_AGENT_MODE:-reply}" in
  hang) exec sleep 300 ;;
  auth) echo 'Error: Please log in with `fake login` first.' >&2; exit 1 ;;
  crash) echo 'segmentation fault' >&2; exit 1 ;;
  child)
    sleep 300 &
    printf '%s\n' "$!" > "$QUV_FAKE_AGENT_CHILD"
    print_reply ;;
  *) print_reply ;;
esac
