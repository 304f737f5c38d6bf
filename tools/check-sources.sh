#!/usr/bin/env bash
# Fails when a core file includes an operating-system header (only src/platform and the
# Windows shell in src/app/win32 may), when a source file is not clang-formatted, when an image
# address is spelled outside the address maps or named twice in them
# (tools/check-image-addresses.sh), or when a file of src/ or a function in one is too long
# (tools/check-source-sizes.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

# The shell's portable rules in src/app are core too; only its win32/ folder is the Windows shell.
core_files=$(find src \( -name '*.h' -o -name '*.cpp' \) -not -path 'src/platform/*' \
  -not -path 'src/app/win32/*' || true)
os_headers='#include[[:space:]]*<(windows\.h|winbase\.h|winuser\.h|wingdi\.h|windowsx\.h|shellapi\.h|shlobj\.h|commctrl\.h|dwmapi\.h|gdiplus\.h|objbase\.h|bcrypt\.h|unistd\.h|fcntl\.h|spawn\.h|sys/[^>]*|dirent\.h|pthread\.h|mmsystem\.h|xinput\.h|openssl/[^>]*)>'
if [ -n "$core_files" ] && grep -n -E "$os_headers" $core_files; then
  echo "check-sources: the core includes an operating-system header (above); move it behind src/platform" >&2
  exit 1
fi

all_files=$(git ls-files '*.h' '*.cpp' '*.h.in')
# A log of this run's own: runs of several clones on one machine never share it.
format_log=$(mktemp)
trap 'rm -f "$format_log"' EXIT
if [ -n "$all_files" ] && ! clang-format --dry-run -Werror $all_files 2>"$format_log"; then
  head -40 "$format_log" >&2
  echo "check-sources: run clang-format -i on the files above" >&2
  exit 1
fi
bash tools/check-image-addresses.sh
bash tools/check-source-sizes.sh
echo "check-sources: core is free of OS headers and every source is formatted"
