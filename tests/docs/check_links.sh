#!/usr/bin/env bash
# check_links.sh SOURCE_DIR
# Passes when every page of docs/ is linked from README.md, and every
# relative Markdown link of README.md and docs/*.md names a file that exists
# and, after #, a heading of that page (as GitHub makes its anchors: lower
# case, spaces to hyphens, other punctuation dropped).
set -euo pipefail
cd "$1"
status=0

for page in docs/*.md; do
  grep -q "](${page})" README.md || { echo "FAIL: README.md does not link $page"; status=1; }
done

# The anchors of a page's headings.
anchors() {
  sed -n 's/^#\{1,6\} //p' "$1" | tr 'A-Z' 'a-z' | sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}

for page in README.md docs/*.md; do
  dir=$(dirname "$page")
  while IFS= read -r link; do
    target=${link%%#*}
    anchor=${link#"$target"}
    anchor=${anchor#\#}
    file=$dir/$target
    [ -n "$target" ] || file=$page
    if [ ! -e "$file" ]; then
      echo "FAIL: $page links $link, which does not exist"
      status=1
    elif [ -n "$anchor" ] && ! anchors "$file" | grep -qxF "$anchor"; then
      echo "FAIL: $page links $link, which has no such heading"
      status=1
    fi
  done < <(grep -o '](\([^)]*\))' "$page" | sed 's/^](//; s/)$//' | grep -v '^[a-z]*://')
done
[ "$status" -eq 0 ] && echo "docs links: ok"
exit "$status"
