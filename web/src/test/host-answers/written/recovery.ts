// What the host answers the page: written by test_host_answers (tests/shell/host_answers) from
// the answers of the application's own commands against the stand-in site. Do not edit; after a
// change of the host, QUV_WRITE_HOST_ANSWERS=1 ctest --test-dir build/test -R host_answers writes it anew.

export const nothingToSetAside = "Kenara alınacak yarım kalmış bir değişiklik yok." as const;

export const damaged = {
  "recoveryWarning": "The recovery record \"/home/ada/.local/share/com.quvskills.desktop/pending-agent-change.json\" is damaged (EOF while parsing a string at line 1 column 15). To go on, set the interrupted change aside: QUV keeps the record in /home/ada/.local/share/com.quvskills.desktop/set-aside and leaves the agents' files as they are.",
  "recoverySetAside": true
} as const;

export const damagedSetAside = {
  "record": "/home/ada/.local/share/com.quvskills.desktop/set-aside/pending-agent-change-1.json",
  "read": false,
  "left": []
} as const;

export const unlistedConflict = {
  "recoveryWarning": "Agent files changed during the interrupted operation. The files and recovery record were preserved. To go on, set the interrupted change of \".prompts\" (claude) aside: QUV keeps its record in /home/ada/.local/share/com.quvskills.desktop/set-aside and leaves the agents' files as they are.",
  "recoverySetAside": true
} as const;

export const unlistedConflictSetAside = {
  "record": "/home/ada/.local/share/com.quvskills.desktop/set-aside/pending-agent-change-2.json",
  "read": true,
  "left": [
    "/home/ada/.claude.json"
  ]
} as const;

export const listedConflict = {
  "recoveryWarning": "Agent files changed during the interrupted operation. The files and recovery record were preserved. To go on, remove the install \".prompts\" (claude): QUV then forgets it and leaves its files as they are."
} as const;

export const emptyFolderLeft = {
  "recoveryNotes": [
    "/home/ada/.claude/skills/algorithmic-art boş klasörü, yarım kalan \"algorithmic-art\" skill'ini açma işleminin gideceği yerde duruyor. QUV skills klasörü kendisinin oluşturduğunu kanıtlayamadığı için ona dokunmadı. Skill kapalı ve eksiksiz duruyor; klasörde hiçbir şey yok, onu kaldırabilirsin. Sonra skill yeniden açılabilir."
  ]
} as const;

export const emptyFolderRefusal = "/home/ada/.claude/skills/algorithmic-art klasörü bu skill'in adını tutuyor ama boş. Klasörde hiçbir şey yok; onu kaldır, sonra tekrar dene." as const;

export const emptyFolderInstallRefusal = "/home/ada/.claude/skills/algorithmic-art klasörü bu skill'in adını tutuyor ama boş. Klasörde hiçbir şey yok; onu kaldır, sonra tekrar dene." as const;
