#!/usr/bin/env bash
# Fails when a core file includes an operating-system header (only src/platform and the
# Windows shell may), when a source file is not clang-formatted, or when an image address is
# spelled outside the address maps or named twice in them (tools/check-image-addresses.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

core_files=$(find src -name '*.h' -o -name '*.cpp' | grep -v -E '^src/(platform|app)/' || true)
os_headers='#include[[:space:]]*<(windows\.h|winbase\.h|bcrypt\.h|unistd\.h|fcntl\.h|sys/[^>]*|dirent\.h|pthread\.h|mmsystem\.h|xinput\.h|openssl/[^>]*)>'
if [ -n "$core_files" ] && grep -n -E "$os_headers" $core_files; then
  echo "check-sources: the core includes an operating-system header (above); move it behind src/platform" >&2
  exit 1
fi

all_files=$(git ls-files '*.h' '*.cpp' '*.h.in')
if [ -n "$all_files" ] && ! clang-format --dry-run -Werror $all_files 2>/tmp/tvn-format.log; then
  head -40 /tmp/tvn-format.log >&2
  echo "check-sources: run clang-format -i on the files above" >&2
  exit 1
fi
bash tools/check-image-addresses.sh
echo "check-sources: core is free of OS headers and every source is formatted"
