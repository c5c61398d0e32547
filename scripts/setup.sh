#!/usr/bin/env bash
# Installs what the build needs and is missing: Debian packages from
# scripts/packages.txt and the front end's npm packages. Safe to run again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

mapfile -t wanted < <(grep -v '^\s*#' "$root/scripts/packages.txt" | sed '/^\s*$/d')
missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi
if ((${#missing[@]})); then
  echo "setup: installing Debian packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "setup: Debian packages present"
fi

# The front end's tools state the Node.js they run on; web/package.json keeps
# the range they all accept ("engines": "^A.B.C || >=A.B.C ..."), and the
# setup stops here rather than let npm and the build fail on an older one.
wanted_node=$(node -p "require('$root/web/package.json').engines.node")
if ! node -e '
  const have = process.versions.node.split(".").map(Number);
  const atLeast = (want) => { for (let i = 0; i < 3; i++) if (have[i] !== want[i]) return have[i] > want[i]; return true; };
  const fits = process.argv[1].split("||").some((part) => {
    const [, op, version] = part.trim().match(/^(\^|>=)(\d+\.\d+\.\d+)$/) ?? [];
    if (!version) throw new Error(`unsupported range "${part.trim()}"`);
    const want = version.split(".").map(Number);
    return atLeast(want) && (op === ">=" || have[0] === want[0]);
  });
  process.exit(fits ? 0 : 1);
' "$wanted_node"; then
  echo "setup: the front end's tools need Node.js $wanted_node, but $(command -v node) is $(node --version)." >&2
  echo "setup: install a Node.js in that range (first on PATH), then run this again." >&2
  exit 1
fi
echo "setup: Node.js $(node --version) fits $wanted_node"

stamp="$root/web/node_modules/.package-lock.json"
if [ ! -f "$stamp" ] || [ "$root/web/package-lock.json" -nt "$stamp" ]; then
  echo "setup: installing the front end's npm packages (npm ci)"
  (cd "$root/web" && npm ci --no-audit --no-fund)
else
  echo "setup: npm packages present"
fi
