# Sourced by the scripts that run commands against quv-fake-site. Needs
# $home (a temporary folder it may write) and $fake (the fake's binary);
# `start_fake_site` starts it with its CA under "$home/site", waits for its
# account lines and exports QUV_SITE_URL and QUV_CA_FILE; $site_pid is the
# fake's process, killed and "$home" removed when the script ends.
site_pid=
cleanup_fake_site() {
  if [ -n "$site_pid" ]; then kill "$site_pid" 2>/dev/null || true; fi
  rm -rf "$home"
}
trap cleanup_fake_site EXIT
export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache

start_fake_site() {
  "$fake" "$home/site" > "$home/site.out" 2>&1 &
  site_pid=$!
  for _ in $(seq 100); do
    grep -q '^password:' "$home/site.out" && break
    sleep 0.1
  done
  QUV_SITE_URL=$(sed -n 's/^quv-fake-site listening on //p' "$home/site.out")
  QUV_CA_FILE=$(sed -n 's/^ca file: *//p' "$home/site.out")
  export QUV_SITE_URL QUV_CA_FILE
}
