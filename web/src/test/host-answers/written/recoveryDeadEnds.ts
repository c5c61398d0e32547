// What the host answers the page: written by test_host_answers (tests/shell/host_answers) from
// the answers of the application's own commands against the stand-in site. Do not edit; after a
// change of the host, QUV_WRITE_HOST_ANSWERS=1 ctest --test-dir build/test -R host_answers writes it anew.

export const linkedRecord = {
  "recoveryWarning": "The recovery record \"/home/ada/.local/share/com.quvskills.desktop/pending-agent-change.json\" is damaged (it is a symbolic link, which QUV skills does not follow). To go on, set the interrupted change aside: QUV keeps the record in /home/ada/.local/share/com.quvskills.desktop/set-aside and leaves the agents' files as they are.",
  "recoverySetAside": true
} as const;

export const linkedRecordSetAside = {
  "record": "/home/ada/.local/share/com.quvskills.desktop/set-aside/pending-agent-change-1.json",
  "read": false,
  "left": []
} as const;

export const setAsideNameTaken = "QUV skills keeps the records it sets aside in the folder /home/ada/.local/share/com.quvskills.desktop/set-aside, but a file or a symbolic link stands at that name. Move it away or remove it, then set the interrupted change aside again; until then the recovery record stays at /home/ada/.local/share/com.quvskills.desktop/pending-agent-change.json." as const;

export const madeForAnotherFolder = {
  "recoveryWarning": "The interrupted change of \".prompts\" (codex) was made for the agent folder /home/ada/codex-home, but with CODEX_HOME as it is now, QUV skills looks for this agent elsewhere. To finish the change, quit QUV skills and start it with CODEX_HOME=/home/ada/codex-home. If that folder is gone for good, set the interrupted change aside instead: QUV keeps its record in /home/ada/.local/share/com.quvskills.desktop/set-aside and leaves the agents' files as they are; what the change wrote there stays, with no install to remove it.",
  "recoverySetAside": true,
  "recoveryStartWith": "CODEX_HOME=/home/ada/codex-home"
} as const;
