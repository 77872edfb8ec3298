#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Gives every source file in git its one-line SPDX licence header, in the
# file's own comment syntax, as its first line (after a #! line, an XML
# declaration or an HTML doctype). Files that name a licence already are left
# as they are; rerun it after a merge brings new files.
#   licence-headers.sh          add the missing headers
#   licence-headers.sh --check  list the files without one; fail if any
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

check=false
[ "${1:-}" = --check ] && check=true

# Not a git checkout (an unpacked release): nothing to list the files by.
# 77 is what CTest is told means "skipped".
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "licence-headers: not a git checkout"; exit 77; }

# The metainfo is the one file under CC0-1.0 (AppStream wants its data free
# of conditions); everything else we wrote is MIT.
licence_of() {
  case "$1" in
    *metainfo.xml.in) echo CC0-1.0 ;;
    *) echo MIT ;;
  esac
}

# The header line for a file, or nothing when the file takes no comment
# (JSON, plain data).
header_for() {
  local text="SPDX-License-Identifier: $(licence_of "$1")"
  case "$1" in
    *.cpp | *.h | *.js) echo "// $text" ;;
    *.sh | *.cmake | */CMakeLists.txt | CMakeLists.txt | *.desktop.in) echo "# $text" ;;
    *.html | *.xml.in) echo "<!-- $text -->" ;;
    *.[1-9].in) echo ".\\\" $text" ;;
  esac
}

# A line that must stay first: the interpreter, the XML declaration, the doctype.
keeps_first_line() {
  case "$1" in
    '#!'* | '<?xml'* | '<!doctype'* | '<!DOCTYPE'*) return 0 ;;
  esac
  return 1
}

# Where the files come from: ours only (no data, no dot files of tools),
# new ones git does not track yet included.
source_files() {
  git ls-files --cached --others --exclude-standard -- src tools tests bench fuzz web scripts cmake dist CMakeLists.txt
}

missing=()
while IFS= read -r file; do
  # Deleted but not yet committed, or a link to a file counted on its own.
  [ -f "$file" ] && [ ! -L "$file" ] || continue
  header=$(header_for "$file")
  [ -n "$header" ] || continue
  head -n 3 "$file" | grep -q "SPDX-License-Identifier:" && continue
  missing+=("$file")
  $check && continue
  first=$(head -n 1 "$file")
  if keeps_first_line "$first"; then
    { echo "$first"; echo "$header"; tail -n +2 "$file"; } >"$file.spdx"
  else
    { echo "$header"; cat "$file"; } >"$file.spdx"
  fi
  # Keep the file's mode (scripts stay executable).
  chmod --reference="$file" "$file.spdx"
  mv "$file.spdx" "$file"
done < <(source_files)

if $check; then
  if [ ${#missing[@]} -gt 0 ]; then
    printf 'licence-headers: no SPDX licence line in %s\n' "${missing[@]}" >&2
    echo "licence-headers: run scripts/licence-headers.sh to add them" >&2
    exit 1
  fi
  echo "licence-headers: every source file names its licence"
else
  echo "licence-headers: added the header to ${#missing[@]} files"
fi
