#!/usr/bin/env bash
# The manual pages against the tool:   man_pages.sh VORN MAN_SOURCE_DIR
# vorn(1) lists exactly the commands of `vorn --help`; every command has its page vorn-COMMAND(1);
# no page names a command that does not exist; each page's OPTIONS section lists exactly the
# options of the Options section of `vorn COMMAND --help`, and the command accepts each of them.
set -euo pipefail
vorn=$1
dir=$2
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The option names of a help text's Options section (first column, up to two blanks).
help_options() {
  awk '/^Options:/ { on = 1; next } on && /^$/ { exit }
       on && /^ +-/ { sub(/^ +/, ""); sub(/  .*/, ""); gsub(/,/, " ");
                      for (i = 1; i <= NF; i++) if ($i ~ /^-/) { sub(/[=[].*/, "", $i); print $i } }' | sort -u
}
# The option names of a page's OPTIONS section: the bold words that start its entries.
page_options() {
  awk '/^# / { on = ($0 == "# OPTIONS"); next }
       on && /^\*-/ { while (match($0, /\*--?[A-Za-z][A-Za-z0-9-]*\*/)) {
                        print substr($0, RSTART + 1, RLENGTH - 2); $0 = substr($0, RSTART + RLENGTH) } }' "$1" | sort -u
}
# The bold words that start the entries of a page's section.
page_terms() {
  awk -v want="# $2" '/^# / { on = ($0 == want); next } on && /^\*[a-z]/ { t = $0; sub(/^\*/, "", t); sub(/\*.*/, "", t); print t }' "$1" | sort -u
}

commands=$("$vorn" --help | awk '/^Commands:/ { on = 1; next } on && /^$/ { exit } on { print $1 }' | sort)
[[ -n $commands ]] || fail "vorn --help lists no commands"
[[ -f $dir/vorn.1.scd ]] || fail "no page vorn(1)"
[[ $(page_terms "$dir/vorn.1.scd" COMMANDS) == "$commands" ]] ||
  fail "vorn(1) lists commands [$(page_terms "$dir/vorn.1.scd" COMMANDS | tr '\n' ' ')], vorn --help [$(tr '\n' ' ' <<<"$commands")]"
[[ $(page_options "$dir/vorn.1.scd" | tr '\n' ' ') == "--help --version -V -h " ]] ||
  fail "vorn(1) options: $(page_options "$dir/vorn.1.scd" | tr '\n' ' ')"
"$vorn" -V >/dev/null && "$vorn" --version >/dev/null || fail "vorn -V / --version"
version=$("$vorn" --version)

for c in $commands; do
  page=$dir/vorn-$c.1.scd
  if [[ ! -f $page ]]; then
    fail "command $c has no page (docs/man/vorn-$c.1.scd)"
    continue
  fi
  [[ $(head -n 1 "$page") == "vorn-$c(1) "* ]] || fail "$page: first line is not 'vorn-$c(1) ...'"
  grep -q "^vorn-$c - " "$page" || fail "$page: NAME is not 'vorn-$c - ...'"
  from_help=$("$vorn" "$c" --help | help_options)
  from_page=$(page_options "$page")
  if [[ $from_help != "$from_page" ]]; then
    fail "vorn-$c(1) lists options [$(tr '\n' ' ' <<<"$from_page")], vorn $c --help [$(tr '\n' ' ' <<<"$from_help")]:" \
      "$(diff <(echo "$from_help") <(echo "$from_page") | grep '^[<>]' | sed 's/^</missing from the page:/; s/^>/not in the help:/' | tr '\n' ' ')"
  fi
  # -V and --version, which vorn(1) gives every command.
  for opt in -V --version; do
    [[ $("$vorn" "$c" "$opt" </dev/null 2>&1) == "$version" ]] || fail "vorn $c $opt does not show the version"
  done
  for opt in $from_page; do
    [[ $opt == -h || $opt == --help ]] && continue
    set +e
    timeout 20 "$vorn" "$c" "$opt" </dev/null >/dev/null 2>err
    set -e
    if grep -q "unknown option" err; then fail "vorn-$c(1) lists $opt, which vorn $c rejects"; fi
  done
done
for page in "$dir"/vorn-*.1.scd; do
  c=${page##*/vorn-}
  c=${c%.1.scd}
  grep -qx -- "$c" <<<"$commands" || fail "page $page is of no command of vorn --help"
done
rm -f err
((failed == 0)) && echo "manual pages: $(wc -w <<<"$commands") commands, every page agrees with its command"
exit $failed
