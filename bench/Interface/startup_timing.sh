# Shared by the start-up benchmarks: the start of a program, timed by the
# window_shown_timer at "$timer" (which the sourcing script sets).

# "milliseconds cpu_milliseconds" from the start of $1 until its window
# titled $2... shows. Each start gets a fresh home folder: a first start.
time_to_window() {
  local home figures
  home="$(mktemp -d)"
  figures="$(HOME="$home" XDG_CONFIG_HOME="$home/.config" "$timer" "$2" 30000 "$1")" ||
    { rm -rf "$home"; return 1; }
  rm -rf "$home"
  echo "$figures"
}
